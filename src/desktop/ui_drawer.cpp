/*
 * Walks the UI system's draw list once per call and paints each graphic with the painter, later
 * items over earlier ones. Each item's rectangle is flipped to screen coordinates and two scales
 * are worked out: the canvas scale, at which text is laid out, and the extra scale from
 * transforms, which only stretches the result. Images then go through the sprite cache and are
 * painted plain, fitted or nine-sliced, while texts get their texture from the text renderer and
 * are placed by their anchor. An outline is painted before its graphic so that the graphic covers
 * its middle.
 */
#include "desktop/ui_drawer.h"

#include <algorithm>
#include <array>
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
  // The walk goes up to the root and each canvas overwrites the result, so the outermost one wins
  // over nested canvases.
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

// Where an outline's copies go, in pixels: the eight directions around the graphic at the effect
// distance (y up in layout units, down on screen), so that the rim is even all round.
std::array<Vector2, 8> outlineShifts(const Outline& o, float unit) {
  const float dx = std::fabs(o.effectDistance.x) * unit, dy = std::fabs(o.effectDistance.y) * unit;
  // The factor is about 1 / sqrt(2), which keeps diagonal copies as far out as the straight ones:
  // a distance of 2 by 2 pixels gives 1.41 by 1.41, again 2 from the centre.
  const float ex = dx * 0.7071f, ey = dy * 0.7071f;
  return {Vector2{dx, 0}, Vector2{-dx, 0}, Vector2{0, dy}, Vector2{0, -dy},
          Vector2{ex, ey}, Vector2{-ex, ey}, Vector2{ex, -ey}, Vector2{-ex, -ey}};
}

}  // namespace

// Only references are kept, so the painter and the text renderer must outlive this object.
UiDrawer::UiDrawer(Painter& painter, TextRenderer& text) : painter_(painter), text_(text) {}

const GlTexture* UiDrawer::sprite(const std::filesystem::path& assetRoot, const std::string& name) {
  // Sprite names are plain picture names; anything that could leave the folders is no sprite.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
    return nullptr;
  }
  auto it = sprites_.find(name);
  // Failed lookups are cached as empty textures too, so a missing picture costs disk access only
  // once. Files added or changed later are not picked up.
  if (it == sprites_.end()) {
    GlTexture t;
    for (const char* folder : kSpriteFolders) {
      const std::filesystem::path file = assetRoot / folder / (name + ".png");
      std::error_code ec;
      // symlink_status does not follow links, so a symbolic link does not count as a regular file
      // and the next folder is tried.
      if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) continue;
      if (const Result<PixelImage> image = readPng(file)) t = GlTexture(image->width, image->height, image->rgba.data());
      // The first folder with a regular file decides, even if its PNG cannot be read.
      break;
    }
    it = sprites_.emplace(name, std::move(t)).first;
  }
  return it->second ? &it->second : nullptr;
}

void UiDrawer::drawSliced(const GlTexture& t, const PixelRect& r, const SpriteBorder& b, float unit, Color c) {
  // Borders are given in picture pixels; dividing by the picture's size turns them into texture
  // coordinates.
  const float sw = static_cast<float>(t.width()), sh = static_cast<float>(t.height());
  // Screen pixels per picture pixel: the layout unit, or the bar's height for a three-slice bar.
  const float k = b.top <= 0 && b.bottom <= 0 ? r.h / sh : unit;
  float left = b.left * k, right = b.right * k, top = b.top * k, bottom = b.bottom * k;
  // Borders wider than the rectangle shrink in proportion instead of overlapping: 30 + 10 in a
  // width of 20 become 15 + 5. The texture coordinates stay, so the whole border is still shown,
  // squeezed.
  if (left + right > r.w && left + right > 0) {
    const float s = r.w / (left + right);
    left *= s, right *= s;
  }
  if (top + bottom > r.h && top + bottom > 0) {
    const float s = r.h / (top + bottom);
    top *= s, bottom *= s;
  }
  const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
  const float ys[4] = {r.y, r.y + top, r.y + r.h - bottom, r.y + r.h};
  const float us[4] = {0.f, b.left / sw, 1.f - b.right / sw, 1.f};
  const float vs[4] = {0.f, b.top / sh, 1.f - b.bottom / sh, 1.f};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const PixelRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      // Cells without area, such as the top and bottom rows of a three-slice bar, are skipped.
      if (cell.w > 0 && cell.h > 0) painter_.image(t, cell, c, {us[i], vs[j], us[i + 1], vs[j + 1]});
    }
  }
}

void UiDrawer::draw(World& world) {
  lastElements_ = 0;
  Ui* ui = world.findSystem<Ui>();
  if (!ui) return;
  const float screenH = static_cast<float>(painter_.height());
  // Slider handles are collected first because a handle's image does not itself tell that a slider
  // uses it.
  std::set<const LayoutRect*> handles;
  for (Slider* s : world.findAll<Slider>()) {
    if (LayoutRect* h = s->handleRect.get()) handles.insert(h);
  }

  for (const Ui::DrawItem& item : ui->drawList()) {
    const Graphic& g = *item.graphic;
    const SceneObject& o = g.object();
    // Layout has y up from the bottom, the painter y down from the top. On a 720 pixel high
    // screen, y 100 with height 50 becomes 720 - 150 = 570.
    const PixelRect r{item.rect.x, screenH - (item.rect.y + item.rect.height), item.rect.width, item.rect.height};
    if (r.w <= 0 || r.h <= 0) continue;
    const float base = canvasScale(o);
    const Vector2 units = o.rect() ? ui->sizeOf(*o.rect()) : Vector2{r.w, r.h};
    // For example, 200 units drawn 150 pixels wide under a canvas scale of 1.5 give 150 / 200 /
    // 1.5 = 0.5, and unit becomes 0.75.
    const float local = units.x > 0 ? (r.w / units.x) / base : 1.f;  // scale from transforms
    const float unit = base * local;                                    // pixels per layout unit now
    const Outline* outline = o.getComponent<Outline>();
    ++lastElements_;

    if (const auto* image = dynamic_cast<const jr::Image*>(&g)) {
      Color c = g.color;
      const Selectable* control = o.getComponent<Selectable>();
      const bool pressed = control && control->isActiveAndEnabled() && control->interactable() && control->isPressed();
      // A pressed control swaps to its pressed picture when it has one, and is darkened otherwise.
      const Sprite& shown = pressed && !image->pressedSprite.empty() ? image->pressedSprite : image->sprite;
      if (control && control->isActiveAndEnabled()) {
        if (!control->interactable()) c = tint(c, 0.78f, 0.5f);
        else if (pressed && image->pressedSprite.empty()) c = tint(c, 0.78f);
      }
      if (c.a <= 0.f) continue;
      const GlTexture* tex = shown.empty() ? nullptr : sprite(world.assetRoot(), shown.name);
      const bool handle = o.rect() && handles.count(o.rect());
      // Half the shorter side makes a square handle a circle. Other controls get 22% of the
      // shorter side, at most 14 layout units: a 200 x 40 button at unit 1 gets 8.8.
      const float radius = handle ? std::min(r.w, r.h) * 0.5f : control ? std::min(std::min(r.w, r.h) * 0.22f, 14.f * unit) : 0.f;
      PixelRect target = r;
      if (tex && image->preserveAspect) {
        // The smaller ratio makes the whole picture fit, centred: 100 x 50 in 200 x 200 scales by
        // 2 and leaves 50 pixels above and below.
        const float k = std::min(r.w / static_cast<float>(tex->width()), r.h / static_cast<float>(tex->height()));
        target = {r.x + (r.w - tex->width() * k) * 0.5f, r.y + (r.h - tex->height() * k) * 0.5f, tex->width() * k,
                  tex->height() * k};
      }
      // Outline copies and the graphic share this routine, so the rim has the same shape as what
      // it surrounds.
      auto paint = [&](const PixelRect& at, Color col) {
        if (!tex) painter_.roundedRect(at, radius, col);
        else if (image->border.empty()) painter_.image(*tex, at, col);
        else drawSliced(*tex, at, image->border, unit, col);
      };
      if (outline) {
        const Color oc = outline->useGraphicAlpha ? tint(outline->effectColor, 1.f, c.a) : outline->effectColor;
        for (const Vector2 d : outlineShifts(*outline, unit)) paint({target.x + d.x, target.y + d.y, target.w, target.h}, oc);
      }
      paint(target, c);
      if (const auto* dd = o.getComponent<Dropdown>(); dd && dd->isActiveAndEnabled()) {
        // The arrow is 45% of the height, at most 24 layout units and at least 8 pixels: a 40
        // pixel high box at unit 1 gets 18.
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
    // The size uses the canvas scale only. A panel animating its own scale therefore keeps one
    // cached texture and the same line breaks instead of rendering a new size each frame.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(label->fontSize * base)));
    style.bold = label->bold();
    style.italic = label->fontStyle == FontStyle::Italic || label->fontStyle == FontStyle::BoldAndItalic;
    style.align = horizontal(label->alignment);
    const float layoutWidth = r.w / local;  // the rectangle's width before any transform scale
    style.wrapWidth = label->horizontalOverflow == HorizontalWrap::Wrap ? std::max(1, static_cast<int>(layoutWidth)) : 0;
    style.lineSpacing = label->lineSpacing;
    const TextImage* t = text_.get(label->text(), style);
    if (!t) continue;
    // The transform scale left out of the layout is applied here, to the finished texture.
    const float w = t->width * local, h = t->height * local;
    float x = r.x;
    if (style.align == TextAlign::Center) x = r.x + (r.w - w) * 0.5f;
    else if (style.align == TextAlign::Right) x = r.x + r.w - w;
    float y = r.y;
    // The division by three relies on TextAnchor listing its upper, middle and lower anchors in
    // that order, three each.
    const int v = vertical(label->alignment);
    if (v == 1) y = r.y + (r.h - h) * 0.5f;
    else if (v == 2) y = r.y + r.h - h;
    // Half a pixel of tolerance keeps rounding from clipping a text that just fits.
    const bool cut = label->verticalOverflow == VerticalWrap::Truncate && h > r.h + 0.5f;
    if (cut) {
      // Lines that do not fit are dropped from the bottom; the kept ones start at the top.
      y = r.y;
      painter_.setClip(r);
    }
    // Whole-pixel positions keep unscaled glyphs from being blurred between pixels.
    const PixelRect at{std::round(x), std::round(y), w, h};
    if (outline) {
      const Color oc = outline->useGraphicAlpha ? tint(outline->effectColor, 1.f, g.color.a) : outline->effectColor;
      for (const Vector2 d : outlineShifts(*outline, unit)) painter_.image(t->texture, {at.x + d.x, at.y + d.y, at.w, at.h}, oc);
    }
    painter_.image(t->texture, at, g.color);
    // The clip would otherwise stay in force for the elements that follow.
    if (cut) painter_.setClip(std::nullopt);
  }
}

}  // namespace jr::desktop
