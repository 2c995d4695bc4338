/*
 * Turns pointer events into button clicks, toggle flips and slider values. Selectable keeps the
 * set of pointers holding a widget, and the widgets built on it check isInteractable before they
 * act on input. The notifying setters of Toggle and Slider skip an unchanged value, store a new
 * one, refresh the visuals and only then invoke onValueChanged, so listeners see the finished
 * state. Fields registered in reflect point at the members themselves and bypass those setters, so
 * onCreate brings the visuals in line.
 */
#include <cmath>

#include "engine/codec.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace jr {

// ---------------------------------------------------------------------------------------------
// Selectable

static_assert(kMaxPointerId < 32, "a selectable keeps one bit per pointer id");

namespace {
// Id 3 gives 1 << 3 = 8. An id out of range gives 0, which sets and clears nothing.
std::uint32_t pointerBit(int pointerId) {
  return pointerId >= 0 && pointerId <= kMaxPointerId ? 1u << static_cast<unsigned>(pointerId) : 0u;
}
}  // namespace

// Turning it off drops all presses at once; turning it on again does not restore them, so a finger
// still down has to press anew.
void Selectable::setInteractable(bool on) {
  interactable_ = on;
  if (!on) pressedPointers_ = 0;
}

// The UI ignores objects without a layout rectangle, so a widget makes sure it has one.
void Selectable::onCreate() { object().addRect(); }

void Selectable::onPointerDown(const PointerEvent& e) {
  if (isInteractable()) pressedPointers_ |= pointerBit(e.pointerId);
}

// Clears the bit even when not interactable, so no press outlives its pointer.
void Selectable::onPointerUp(const PointerEvent& e) { pressedPointers_ &= ~pointerBit(e.pointerId); }

// ---------------------------------------------------------------------------------------------
// Button

void Button::click() {
  if (isInteractable()) onClick.invoke();
}

void Button::reflect(KindBuilder<Button>& k) {
  reflectSelectable(k);
  k.field("onClick", &Button::onClick);
  k.method("click", &Button::click);
}

// ---------------------------------------------------------------------------------------------
// Toggle

void Toggle::setIsOn(bool on) {
  // Stops two toggles whose listeners set each other from calling back and forth without end.
  if (on == isOn_) return;
  isOn_ = on;
  showGraphic();
  onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::showGraphic() {
  // A toggle without a graphic is allowed; an equal state is skipped so that no enable or disable
  // hooks run for nothing.
  if (Graphic* g = graphic.get(); g && g->enabled() != isOn_) g->setEnabled(isOn_);
}

void Toggle::onCreate() {
  Selectable::onCreate();
  showGraphic();
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::reflect(KindBuilder<Toggle>& k) {
  reflectSelectable(k);
  k.field("isOn", &Toggle::isOn_).field("graphic", &Toggle::graphic).field("onValueChanged", &Toggle::onValueChanged);
  k.method("setIsOn", &Toggle::setIsOn);
}

// ---------------------------------------------------------------------------------------------
// Slider

float Slider::valid(float v) const {
  // The limits may be given in either order: min 10 and max 0 still clamp to 0..10.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = clampf(v, lo, hi);
  if (whole_) v = std::nearbyint(v);
  return v;
}

void Slider::set(float v, bool notify) {
  v = valid(v);
  // Compared after clamping: in a 0..10 range at 10, setting 15 gives 10 again and sends no event.
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(v);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: min 10, max 0, value 7.5 gives -2.5
  // / -10 = 0.25.
  if (max_ == min_) return 0;
  return clampf((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * clampf(t, 0.f, 1.f)); }

void Slider::setMinValue(float v) {
  if (v == min_) return;
  min_ = v;
  set(value_, true);
  // Needed even when the value stayed the same: 5 in 0..10 sits at 0.5, but with min -10 it sits
  // at 0.75.
  updateVisuals();
}

void Slider::setMaxValue(float v) {
  if (v == max_) return;
  max_ = v;
  set(value_, true);
  updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
  if (on == whole_) return;
  whole_ = on;
  set(value_, true);
  updateVisuals();
}

// Writes only the anchors along the slider's axis. At t = 0.25, LeftToRight fills 0 to 0.25 with
// the handle at 0.25; RightToLeft fills 0.75 to 1 with the handle at 0.75.
void Slider::updateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  if (LayoutRect* f = fillRect.get()) {
    Vector2 lo = f->anchorMin, hi = f->anchorMax;
    lo[axis] = reversed ? 1 - t : 0;
    hi[axis] = reversed ? 1 : t;
    f->anchorMin = lo;
    f->anchorMax = hi;
  }
  if (LayoutRect* h = handleRect.get()) {
    Vector2 lo = h->anchorMin, hi = h->anchorMax;
    lo[axis] = hi[axis] = reversed ? 1 - t : t;
    h->anchorMin = lo;
    h->anchorMax = hi;
  }
}

void Slider::fromPointer(Vector2 screen) {
  const LayoutRect* rect = object().rect();
  if (!rect) return;
  // Uses the latest layout, as pointer handlers do, instead of forcing a new pass for each event.
  const Rect r = world().system<Ui>().lastScreenRect(*rect);
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const float extent = horizontal ? r.width : r.height;
  if (extent <= 0) return;
  // With r.x = 100 and width 200, a pointer at x = 150 gives 0.25, or 0.75 after the flip for
  // RightToLeft. Positions past the ends are clamped by setNormalizedValue.
  float t = horizontal ? (screen.x - r.x) / r.width : (screen.y - r.y) / r.height;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  setNormalizedValue(t);
}

void Slider::onCreate() {
  Selectable::onCreate();
  // Corrects a loaded value without sending onValueChanged.
  value_ = valid(value_);
  updateVisuals();
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  // The first pointer to press keeps the slider (-1 means nobody holds it); a second finger cannot
  // make the value jump.
  if (!isInteractable() || holder_ >= 0) return;
  holder_ = e.pointerId;
  fromPointer(e.position);
}

void Slider::onPointerUp(const PointerEvent& e) {
  Selectable::onPointerUp(e);
  if (e.pointerId == holder_) holder_ = -1;
}

void Slider::onDrag(const PointerEvent& e) {
  if (isInteractable() && e.pointerId == holder_) fromPointer(e.position);
}

void Slider::onDisable() {
  Selectable::onDisable();
  // A disabled component gets no pointer events, so the holder's release might not arrive and the
  // slider would stay taken.
  holder_ = -1;
}

void Slider::reflect(KindBuilder<Slider>& k) {
  reflectSelectable(k);
  k.field("minValue", &Slider::min_)
      .field("maxValue", &Slider::max_)
      .field("wholeNumbers", &Slider::whole_)
      .field("value", &Slider::value_)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onValueChanged", &Slider::onValueChanged);
  k.method("setValue", &Slider::setValue);
}

}  // namespace jr
