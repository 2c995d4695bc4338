#pragma once
// The layout rectangle of a UI object: where it sits inside its parent's rectangle.
//
// Units are layout units of the canvas (one pixel on an overlay canvas, one reference pixel on a
// canvas that scales with the screen). Anchors are fractions of the parent rectangle (0,0 lower
// left, 1,1 upper right); the pivot is a fraction of the rectangle itself; the anchored position is
// the pivot's offset from the anchor reference point; the size delta is the size beyond the
// anchors' span (with point anchors, simply the size).

#include "common/math.h"
#include "engine/object.h"

namespace jr {

class SceneObject;

/// An axis-aligned rectangle: x, y of its lower-left corner, width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

enum class RectEdge { Left, Right, Top, Bottom };
enum class RectAxis { Horizontal, Vertical };

class LayoutRect : public EngineObject {
 public:
  explicit LayoutRect(SceneObject& owner) : owner_(owner) {}
  SceneObject& object() const { return owner_; }

  Vector2 anchorMin{0.5f, 0.5f};     ///< default: centre point anchors
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;           ///< pivot offset from the anchor reference point
  Vector2 sizeDelta{100.f, 100.f};    ///< size beyond the anchors' span

  /// This rectangle in its parent's space (same origin as `parentRect`).
  Rect rectIn(const Rect& parentRect) const;
  /// Size this rectangle has inside a parent of the given size.
  Vector2 sizeIn(Vector2 parentSize) const;
  /// Places the rectangle `inset` units from a parent edge with the given size along that axis;
  /// the anchors of that axis move onto the edge (both 0 or both 1) and the pivot stays.
  void setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
  /// Gives the rectangle `size` along `axis` in a parent of `parentSize`, keeping the anchors.
  void setSizeWithCurrentAnchors(RectAxis axis, float size, Vector2 parentSize);

 private:
  SceneObject& owner_;
};

}  // namespace jr
