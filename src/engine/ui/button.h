#pragma once
// Buttons: a click (press and release on the button, without dragging away into a drag) raises
// onClick while the button is interactable (see Selectable).

#include "common/event.h"
#include "engine/ui/selectable.h"

namespace jr {

class Button : public Selectable {
 public:
  /// Raised on each click, persistent listeners first, then code listeners (see Event).
  Event0 onClick;

  /// Clicks the button from code: raises onClick when interactable, like a pointer click.
  void click();
  void onPointerClick(const PointerEvent&) override { click(); }

  static void reflect(KindBuilder<Button>& k);
};

}  // namespace jr
