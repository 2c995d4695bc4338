#pragma once
// JoystickAreaDemo: the on-screen joystick. A drag area on an overlay canvas with a knob (its
// first child): dragging moves the knob toward the finger within a circle of radius m_radius
// around the knob's rest position and publishes the knob offset divided by the radius (each
// component in -1..1, length at most 1) through m_onDrag; releasing puts the knob back and
// publishes zero through m_onEndDrag. Pointer positions (screen pixels) and the knob's world
// position are compared directly, which holds on an overlay canvas.
//
// The joystick follows one finger: the first pointer that drags it, until that pointer ends its
// drag. Other pointers dragging on the area meanwhile change nothing (a second finger landing on
// the stick neither moves the knob nor, when it lifts, recentres it); one still dragging when the
// first ends takes the stick over with its next movement.

#include <string>

#include "common/event.h"
#include "common/math.h"
#include "engine/component.h"
#include "engine/layout_rect.h"

namespace jr {

/// A designer event carrying one 2D vector (the joystick vector).
using Vector2_KestuEvent = EventVector2;

class JoystickAreaDemo : public Component {
 public:
  /// Travel radius of the knob in layout units; (area width − knob width) / 2, computed at creation.
  float m_radius = 1;
  /// The knob's world position (x, y) recorded at creation; not read afterwards.
  Vector2 m_initialPposition;
  /// Editable; never set or read by the component.
  Vector2 m_joystickPposition;
  /// The knob's rest position (x, y of its world position), recorded at the first-frame setup.
  Vector2 m_JoystickPposition;
  /// The knob's rectangle; the first child's when attached (Reset). Designer.
  Ref<LayoutRect> Joystick;
  /// Enables the drag log lines "拖拽开始时", "拖拽中", "拖拽结束"; default off.
  bool LogSwitch = false;
  /// Published on every drag movement with the normalized knob offset. Designer.
  Vector2_KestuEvent m_onDrag;
  /// Published at the end of a drag with zero. Designer.
  Vector2_KestuEvent m_onEndDrag;
  /// The knob's rectangle as moved during drags; first-frame setup.
  Ref<LayoutRect> _rec;
  /// Offset of the current drag; normalized after each drag movement, kept after the drag ends.
  Vector2 JoyInput;

  /// Attach-time set-up: Joystick = the first child's rectangle.
  void Reset() override;
  /// getActiveRadius().
  void onCreate() override;
  /// _rec = Joystick; m_JoystickPposition = the knob's world position (x, y), read after a
  /// layout pass so that it is the rectangle's place.
  void onStart() override;
  /// Logs "拖拽开始时" (when LogSwitch is on); nothing else. Only the pointer the stick follows.
  void onBeginDrag(const PointerEvent& eventData) override;
  /// Logs "拖拽中"; JoyInput = pointer − rest position, clamped to m_radius; moves the knob there;
  /// publishes JoyInput / m_radius through m_onDrag. With a radius of 0 or less the knob stays at
  /// rest and zero is published. Only the pointer the stick follows.
  void onDrag(const PointerEvent& eventData) override;
  /// ResetJoystickPosition(), then logs "拖拽结束". Only the pointer the stick follows, which it
  /// then lets go.
  void onEndDrag(const PointerEvent& eventData) override;
  /// Lets go of the pointer it followed (a hidden stick hears no end of that drag).
  void onDisable() override { pointer_ = -1; }

  /// m_radius = (own rectangle width − knob width) × 0.5 in layout units; m_initialPposition =
  /// the knob's world position (x, y) after a layout pass. Run at creation.
  void getActiveRadius();
  /// Knob local position = (0, 0, 0); publishes zero through m_onEndDrag.
  void ResetJoystickPosition();

  static void reflect(KindBuilder<JoystickAreaDemo>& k);

 private:
  /// Logs `info` when LogSwitch is on.
  void ShowLog(const std::string& info);
  /// Whether the stick follows this event's pointer (taking it when it follows none).
  bool follows(const PointerEvent& eventData);

  int pointer_ = -1;  // the pointer moving the stick, -1 for none
};

}  // namespace jr
