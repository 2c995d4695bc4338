/*
 * Computes a UI rectangle from its anchors, pivot, offset and size delta, and solves the reverse
 * for callers who want a given size or edge distance. The setters only rewrite those fields;
 * rectIn and sizeIn derive the result afresh on each call.
 */
#include "engine/layout_rect.h"


namespace jr {

Rect LayoutRect::rectIn(const Rect& parent) const {
  const float aminX = parent.x + parent.width * anchorMin.x;
  const float amaxX = parent.x + parent.width * anchorMax.x;
  const float aminY = parent.y + parent.height * anchorMin.y;
  const float amaxY = parent.y + parent.height * anchorMax.y;
  // In a parent 200 wide at x 0, anchors 0.25 and 0.75 span 50 to 150. A size delta of 20 makes
  // the width 120, and a centred pivot with no offset sits at 100, so x is 40.
  const float w = (amaxX - aminX) + sizeDelta.x;
  const float h = (amaxY - aminY) + sizeDelta.y;
  // The anchor reference point is where the pivot would sit with a zero anchored position.
  const float refX = aminX + (amaxX - aminX) * pivot.x;
  const float refY = aminY + (amaxY - aminY) * pivot.y;
  const float pivotX = refX + anchoredPosition.x;
  const float pivotY = refY + anchoredPosition.y;
  return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

// Must stay in step with the width and height in rectIn.
Vector2 LayoutRect::sizeIn(Vector2 parentSize) const {
  return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
          parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void LayoutRect::setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  const bool horizontal = edge == RectEdge::Left || edge == RectEdge::Right;
  const bool fromMax = edge == RectEdge::Right || edge == RectEdge::Top;
  const float anchor = fromMax ? 1.f : 0.f;
  if (horizontal) {
    anchorMin.x = anchorMax.x = anchor;
    sizeDelta.x = size;
    // The offset runs from the edge to the pivot, not to the rectangle's side. For the right edge
    // with inset 10, size 100 and pivot 0.25 it is -10 - 75 = -85.
    const float offset = fromMax ? -inset - size * (1.f - pivot.x) : inset + size * pivot.x;
    anchoredPosition.x = offset;
  } else {
    anchorMin.y = anchorMax.y = anchor;
    sizeDelta.y = size;
    const float offset = fromMax ? -inset - size * (1.f - pivot.y) : inset + size * pivot.y;
    anchoredPosition.y = offset;
  }
}

// Solves sizeIn for the size delta: size 150 across a full 200 span stores -50.
void LayoutRect::setSizeWithCurrentAnchors(RectAxis axis, float size, Vector2 parentSize) {
  if (axis == RectAxis::Horizontal) {
    sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
  }
}

}  // namespace jr
