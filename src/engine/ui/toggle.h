#pragma once
// Toggles: an on/off switch (on by default). A click while interactable flips it; every change
// of the value, by the pointer or by code through setIsOn, raises onValueChanged with the new
// value to the listeners attached at that moment. Setting the value it already has raises nothing.

#include "common/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace jr {

class Toggle : public Selectable {
 public:
  /// Raised with the new value on each change.
  EventBool onValueChanged;
  /// The check mark: enabled while the toggle is on, disabled while off (may be empty).
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  /// Changes the value; raises onValueChanged when it changed.
  void setIsOn(bool on);
  /// Changes the value without raising onValueChanged.
  void setIsOnWithoutNotify(bool on);

  void onCreate() override;
  void onPointerClick(const PointerEvent&) override;
  static void reflect(KindBuilder<Toggle>& k);

 private:
  void showGraphic();
  bool isOn_ = true;
};

}  // namespace jr
