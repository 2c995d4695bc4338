#pragma once
// Selectables: the UI controls the player operates (buttons, toggles, sliders, drop-downs).
//
// A control reacts to the pointer only while it is interactable: its interactable flag is set,
// the component is enabled and its object is active. A control that is not interactable still
// takes the pointer events that reach it (a press on it does not fall through to what lies
// below) but does nothing with them. A disabled control component receives no events at all: they
// go on to the nearest enabled handler further up the hierarchy, if any.

#include <cstdint>

#include "engine/component.h"

namespace jr {

class Selectable : public Component {
 public:
  /// The control's own interactable flag (default true).
  bool interactable() const { return interactable_; }
  /// Sets the flag; turning it off ends a press in progress.
  void setInteractable(bool on);
  /// Interactable, enabled and on an active object.
  bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }
  /// Whether a pointer is pressed on the control now (the front-end shows it pressed).
  bool isPressed() const { return pressedPointers_ != 0; }

  /// Gives the object a layout rectangle if it has none.
  void onCreate() override;
  void onDisable() override { pressedPointers_ = 0; }
  /// A press on the control (it does not reach controls or handlers further up).
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

 protected:
  template <class T>
  static void reflectSelectable(KindBuilder<T>& k) {
    k.field("interactable", &Selectable::interactable_);
  }

 private:
  bool interactable_ = true;
  std::uint32_t pressedPointers_ = 0;  // one bit per pointer id pressed on the control
};

}  // namespace jr
