#include "desktop/ui_drawer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "desktop/png.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace jr::desktop {

namespace {

Color tint(Color c, float k, float alpha = 1.f) { return {c.r * k, c.g * k, c.b * k, c.a * alpha}; }

// Pixels per layout unit of the outermost canvas above the object (1 without one).
float canvasScale(const SceneObject& o) {
  float scale = 1.f;
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    if (const Canvas* c = t->object().getComponent<Canvas>()) scale = c->scaleFactor();
  }
  return scale;
}

TextAlign horizontal(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft: return TextAlign::Left;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return TextAlign::Center;
    default: return TextAlign::Right;
  }
}

// 0 top, 1 middle, 2 bottom.
int vertical(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

UiDrawer::UiDrawer(Painter& painter, TextRenderer& text) : painter_(painter), text_(text) {}

const GlTexture* UiDrawer::sprite(const std::filesystem::path& folder, const std::string& name) {
  // Sprite names are plain picture names; anything that could leave the folder is no sprite.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
    return nullptr;
  }
  const std::filesystem::path file = folder / (name + ".png");
  auto it = sprites_.find(file);
  if (it == sprites_.end()) {
    GlTexture t;
    if (const Result<PixelImage> image = readPng(file)) t = GlTexture(image->width, image->height, image->rgba.data());
    it = sprites_.emplace(file, std::move(t)).first;
  }
  return it->second ? &it->second : nullptr;
}

void UiDrawer::draw(World& world) {
  lastElements_ = 0;
  Ui* ui = world.findSystem<Ui>();
  if (!ui) return;
  const float screenH = static_cast<float>(painter_.height());
  std::set<const LayoutRect*> handles;
  for (Slider* s : world.findAll<Slider>()) {
    if (LayoutRect* h = s->handleRect.get()) handles.insert(h);
  }

  for (const Ui::DrawItem& item : ui->drawList()) {
    const Graphic& g = *item.graphic;
    const SceneObject& o = g.object();
    const PixelRect r{item.rect.x, screenH - (item.rect.y + item.rect.height), item.rect.width, item.rect.height};
    if (r.w <= 0 || r.h <= 0) continue;
    const float base = canvasScale(o);
    const Vector2 units = o.rect() ? ui->sizeOf(*o.rect()) : Vector2{r.w, r.h};
    const float local = units.x > 0 ? (r.w / units.x) / base : 1.f;  // scale from transforms
    const float unit = base * local;                                    // pixels per layout unit now
    const Outline* outline = o.getComponent<Outline>();
    ++lastElements_;

    if (const auto* image = dynamic_cast<const jr::Image*>(&g)) {
      Color c = g.color;
      const Selectable* control = o.getComponent<Selectable>();
      if (control && control->isActiveAndEnabled()) {
        if (!control->interactable()) c = tint(c, 0.78f, 0.5f);
        else if (control->isPressed()) c = tint(c, 0.78f);
      }
      if (c.a <= 0.f) continue;
      const bool handle = o.rect() && handles.count(o.rect());
      const float radius = handle ? std::min(r.w, r.h) * 0.5f : control ? std::min(std::min(r.w, r.h) * 0.22f, 14.f * unit) : 0.f;
      const GlTexture* tex = image->sprite.empty() ? nullptr : sprite(world.assetRoot() / "sprites", image->sprite.name);
      PixelRect target = r;
      if (tex && image->preserveAspect) {
        const float k = std::min(r.w / static_cast<float>(tex->width()), r.h / static_cast<float>(tex->height()));
        target = {r.x + (r.w - tex->width() * k) * 0.5f, r.y + (r.h - tex->height() * k) * 0.5f, tex->width() * k,
                  tex->height() * k};
      }
      if (outline) {
        const Color oc = outline->useGraphicAlpha ? tint(outline->effectColor, 1.f, c.a) : outline->effectColor;
        // The four shifts by (+-x, +-y) of the effect distance (y up in layout units, down here).
        const float dx = outline->effectDistance.x * unit, dy = -outline->effectDistance.y * unit;
        for (int k = 0; k < 4; ++k) {
          const PixelRect s{target.x + (k & 1 ? dx : -dx), target.y + (k & 2 ? dy : -dy), target.w, target.h};
          if (tex) painter_.image(*tex, s, oc);
          else painter_.roundedRect(s, radius, oc);
        }
      }
      if (tex) painter_.image(*tex, target, c);
      else painter_.roundedRect(target, radius, c);
      if (const auto* dd = o.getComponent<Dropdown>(); dd && dd->isActiveAndEnabled()) {
        const int px = std::max(8, static_cast<int>(std::lround(std::min(r.h * 0.45f, 24.f * unit))));
        if (const TextImage* arrow = text_.get("▼", {px, false, false, TextAlign::Left, 0})) {
          painter_.image(arrow->texture,
                         {r.x + r.w - arrow->width - r.h * 0.25f, r.y + (r.h - arrow->height) * 0.5f,
                          static_cast<float>(arrow->width), static_cast<float>(arrow->height)},
                         tint(Color{0.2f, 0.2f, 0.2f, 1}, 1.f, c.a));
        }
      }
      continue;
    }

    const auto* label = dynamic_cast<const Text*>(&g);
    if (!label || label->text().empty() || g.color.a <= 0.f) continue;
    TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(label->fontSize * base)));
    style.bold = label->bold();
    style.italic = label->fontStyle == FontStyle::Italic || label->fontStyle == FontStyle::BoldAndItalic;
    style.align = horizontal(label->alignment);
    const float layoutWidth = r.w / local;  // the rectangle's width before any transform scale
    style.wrapWidth = label->horizontalOverflow == HorizontalWrap::Wrap ? std::max(1, static_cast<int>(layoutWidth)) : 0;
    const TextImage* t = text_.get(label->text(), style);
    if (!t) continue;
    const float w = t->width * local, h = t->height * local;
    float x = r.x;
    if (style.align == TextAlign::Center) x = r.x + (r.w - w) * 0.5f;
    else if (style.align == TextAlign::Right) x = r.x + r.w - w;
    float y = r.y;
    const int v = vertical(label->alignment);
    if (v == 1) y = r.y + (r.h - h) * 0.5f;
    else if (v == 2) y = r.y + r.h - h;
    const bool cut = label->verticalOverflow == VerticalWrap::Truncate && h > r.h + 0.5f;
    if (cut) {
      // Lines that do not fit are dropped from the bottom; the kept ones start at the top.
      y = r.y;
      painter_.setClip(r);
    }
    const PixelRect at{std::round(x), std::round(y), w, h};
    if (outline) {
      const Color oc = outline->useGraphicAlpha ? tint(outline->effectColor, 1.f, g.color.a) : outline->effectColor;
      const float dx = outline->effectDistance.x * unit, dy = -outline->effectDistance.y * unit;
      for (int k = 0; k < 4; ++k) {
        painter_.image(t->texture, {at.x + (k & 1 ? dx : -dx), at.y + (k & 2 ? dy : -dy), at.w, at.h}, oc);
      }
    }
    painter_.image(t->texture, at, g.color);
    if (cut) painter_.setClip(std::nullopt);
  }
}

}  // namespace jr::desktop
