/*
 * Registers a canvas with the UI system while it is enabled and works out how many pixels one
 * layout unit takes. The size in layout units is derived from that scale on each call, so a
 * resized screen or an edited scaler shows at the next read.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace jr {

Canvas::~Canvas() {
  if (ui_) ui_->removeCanvas(*this);
}

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = object().getComponent<CanvasScaler>();
  const float s = scaler && scaler->enabled() ? scaler->scaleFor(world().system<Screen>().size()) : 1.f;
  // A zero-sized screen or a zero scaleFactor yields 0 or NaN here; falling back to 1 keeps the
  // division in size() finite.
  return s > 0 && std::isfinite(s) ? s : 1.f;
}

Vector2 Canvas::size() const { return world().system<Screen>().size() / scaleFactor(); }

void Canvas::onCreate() { object().addRect(); }

void Canvas::onEnable() {
  Ui& ui = world().system<Ui>();
  ui.addCanvas(*this);
  ui.update(*this);
}

void Canvas::onDisable() {
  if (ui_) ui_->removeCanvas(*this);
}

void Canvas::reflect(KindBuilder<Canvas>& k) { k.field("sortOrder", &Canvas::sortOrder); }

float CanvasScaler::scaleFor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  const float m = clampf(matchWidthOrHeight, 0.f, 1.f);
  // Blending logarithms weighs ratios evenly: a 2560 x 720 screen against 1280 x 720 gives w = 1,
  // h = 0, and at match 0.5 the scale is 2^0.5, about 1.41.
  return std::exp2(w + (h - w) * m);
}

void CanvasScaler::reflect(KindBuilder<CanvasScaler>& k) {
  k.field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace jr
