#pragma once
// Sits on an arrow image and records the arrow's anchored position each frame; the arrow's motion
// itself comes from the scene's animation data.

#include "engine/component.h"
#include "engine/layout_rect.h"

namespace jr {

class JianTouAnima : public Component {
 public:
  /// The element's own layout rectangle, taken at first-frame setup (empty on a non-UI object).
  Ref<LayoutRect> _rect;
  /// The element's anchored position, recorded each frame (layout units).
  Vector2 _poi;

  /// First-frame setup: _rect = own layout rectangle.
  void onStart() override;
  /// Each frame: _poi = _rect's anchored position.
  void onFrame() override;
};

}  // namespace jr
