#pragma once
// Keeps a UI element whole inside its parent's rectangle: each late frame, after whatever moved
// it this frame, the element's anchored position shifts by the least amount that brings its
// rectangle back inside the parent's. Along an axis where the element is larger than its parent it
// is left where it is. Meant for panels that follow something around the screen, so that their
// text is never cut by the screen's edge.

#include "engine/component.h"

namespace jr {

class KeepInsideParent : public Component {
 public:
  void onLateFrame() override;
};

}  // namespace jr
