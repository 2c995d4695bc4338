/*
 * Turns one finger's drag into a joystick vector and moves the knob to match. The radius is
 * measured at creation and the rest position at the first-frame setup, and a drag needs both. Each
 * movement is measured from that fixed rest position, not from the displaced knob, so errors do
 * not add up.
 */
#include "player/joystick_area_demo.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace jr {

namespace {
Vector2 xy(Vector3 v) { return {v.x, v.y}; }
}  // namespace

void JoystickAreaDemo::Reset() {
  Transform& t = transform();
  Joystick = t.childCount() > 0 ? t.child(0)->object().rect() : nullptr;
}

void JoystickAreaDemo::onCreate() { getActiveRadius(); }

void JoystickAreaDemo::getActiveRadius() {
  LayoutRect* area = object().rect();
  LayoutRect* knob = Joystick.get();
  if (!area || !knob) return;
  Ui& ui = world().system<Ui>();
  ui.update();  // the knob's transform as its rectangle places it, also for a joystick made at run time
  // Half the difference keeps the knob's edge inside the area: widths of 200 and 80 give a travel
  // of 60.
  m_radius = (ui.sizeOf(*area).x - ui.sizeOf(*knob).x) * 0.5f;
  m_initialPposition = xy(knob->object().transform().position());
}

void JoystickAreaDemo::onStart() {
  _rec = Joystick;
  if (LayoutRect* knob = _rec.get()) {
    world().system<Ui>().update();
    m_JoystickPposition = xy(knob->object().transform().position());
  }
}

bool JoystickAreaDemo::follows(const PointerEvent& eventData) {
  if (pointer_ < 0) pointer_ = eventData.pointerId;
  return eventData.pointerId == pointer_;
}

void JoystickAreaDemo::onBeginDrag(const PointerEvent& eventData) {
  if (follows(eventData)) ShowLog("拖拽开始时");
}

void JoystickAreaDemo::onDrag(const PointerEvent& eventData) {
  if (!follows(eventData)) return;
  ShowLog("拖拽中");
  // Also catches a radius that is not a number, and keeps the division below from dividing by
  // zero.
  if (!(m_radius > 0.f)) {
    // Without room to travel the knob stays at rest and the joystick reads zero.
    JoyInput = Vector2::zero();
    m_onDrag.invoke(JoyInput);
    return;
  }
  JoyInput = eventData.position - m_JoystickPposition;
  // With a radius of 60, an offset of (90, 120) has length 150 and becomes (36, 48); (0.6, 0.8) is
  // then published.
  if (JoyInput.length() > m_radius) JoyInput = JoyInput.normalized() * m_radius;
  if (LayoutRect* knob = _rec.get()) {
    const Vector2 p = m_JoystickPposition + JoyInput;
    knob->object().transform().setPosition({p.x, p.y, 0.f});
  }
  JoyInput = JoyInput / m_radius;
  m_onDrag.invoke(JoyInput);
}

void JoystickAreaDemo::onEndDrag(const PointerEvent& eventData) {
  // Another finger lifting must not recentre a knob that is still being dragged.
  if (eventData.pointerId != pointer_) return;
  pointer_ = -1;
  ResetJoystickPosition();
  ShowLog("拖拽结束");
}

// Leaves pointer_ alone, so when this is called during a drag, the next movement displaces the
// knob again.
void JoystickAreaDemo::ResetJoystickPosition() {
  if (LayoutRect* knob = _rec.get()) knob->object().transform().setLocalPosition(Vector3::zero());
  m_onEndDrag.invoke(Vector2::zero());
}

void JoystickAreaDemo::ShowLog(const std::string& info) {
  if (LogSwitch) log().write(info);
}

void JoystickAreaDemo::reflect(KindBuilder<JoystickAreaDemo>& k) {
  k.field("m_radius", &JoystickAreaDemo::m_radius)
      .field("m_initialPposition", &JoystickAreaDemo::m_initialPposition)
      .field("m_joystickPposition", &JoystickAreaDemo::m_joystickPposition)
      .field("Joystick", &JoystickAreaDemo::Joystick)
      .field("LogSwitch", &JoystickAreaDemo::LogSwitch)
      .field("m_onDrag", &JoystickAreaDemo::m_onDrag)
      .field("m_onEndDrag", &JoystickAreaDemo::m_onEndDrag)
      .field("JoyInput", &JoystickAreaDemo::JoyInput);
  k.method("ResetJoystickPosition", &JoystickAreaDemo::ResetJoystickPosition)
      .method("getActiveRadius", &JoystickAreaDemo::getActiveRadius);
}

}  // namespace jr
