#pragma once
// Sliders: a value between a minimum and a maximum, optionally whole numbers only.
//
// Every change of the value, from code (setValue, or a new range that moves the value) or from
// the pointer (a press on the slider or a drag that began on it, while interactable; the pointer
// that pressed it first moves it until it is released, others pressing it meanwhile do not), raises
// onValueChanged with the new value to the listeners attached at that moment; a listener added
// later hears only later changes. Setting the value it already has raises nothing. The value is
// always kept within [minValue, maxValue] and, with wholeNumbers, rounded to the nearest whole
// number (halves to even).

#include <array>
#include <string_view>

#include "common/event.h"
#include "engine/component.h"
#include "engine/layout_rect.h"
#include "engine/ui/selectable.h"

namespace jr {

/// Which way the value grows across the slider's rectangle.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  /// Raised with the new value on each change.
  EventFloat onValueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;  ///< default: minimum at the left
  /// Rectangle stretched from the start to the value (its anchors are set); may be empty.
  Ref<LayoutRect> fillRect;
  /// Rectangle placed at the value (its anchors are set); may be empty.
  Ref<LayoutRect> handleRect;

  float value() const { return value_; }
  /// Sets the value (clamped, rounded); raises onValueChanged when it changed.
  void setValue(float v);
  /// The same without raising onValueChanged.
  void setValueWithoutNotify(float v);
  /// The value as a fraction 0..1 of the range (0 when the range is empty).
  float normalizedValue() const;
  void setNormalizedValue(float t);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  /// Range and rounding changes keep the value valid; a value moved by them raises onValueChanged.
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool on);

  void onCreate() override;
  void onDisable() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  static void reflect(KindBuilder<Slider>& k);

 private:
  void set(float v, bool notify);
  float valid(float v) const;
  void fromPointer(Vector2 screen);
  void updateVisuals();
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  int holder_ = -1;  // the pointer moving the slider, -1 for none
};

template <>
struct EnumNames<SliderDirection> {
  static constexpr std::array<std::string_view, 4> names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

}  // namespace jr
