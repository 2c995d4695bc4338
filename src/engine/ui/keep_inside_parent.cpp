#include "engine/ui/keep_inside_parent.h"

#include <algorithm>

#include "engine/layout_rect.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"

namespace jr {

namespace {

// The size of a rectangle in layout units: a canvas's is the screen's; any other is its size
// inside its parent's.
Vector2 layoutSize(const SceneObject& o) {
  if (const Canvas* canvas = o.getComponent<Canvas>(); canvas && !o.transform().parent()) return canvas->size();
  const Transform* parent = o.transform().parent();
  if (!parent || !parent->object().rect()) return o.rect()->sizeDelta;
  return o.rect()->sizeIn(layoutSize(parent->object()));
}

// How far [lo, lo + size] must move to lie inside [0, room]; nothing when it cannot fit.
float shiftInto(float lo, float size, float room) {
  if (size > room) return 0.f;
  if (lo < 0.f) return -lo;
  return std::min(0.f, room - (lo + size));
}

}  // namespace

void KeepInsideParent::onLateFrame() {
  LayoutRect* rect = object().rect();
  const Transform* parent = transform().parent();
  if (!rect || !parent || !parent->object().rect()) return;
  const Vector2 room = layoutSize(parent->object());
  const Rect r = rect->rectIn(Rect{0.f, 0.f, room.x, room.y});
  rect->anchoredPosition.x += shiftInto(r.x, r.width, room.x);
  rect->anchoredPosition.y += shiftInto(r.y, r.height, room.y);
}

}  // namespace jr
