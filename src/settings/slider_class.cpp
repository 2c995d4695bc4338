/*
 * Links one setting's slider, text and stored integer. init() carries the stored value to the
 * slider and then attaches a listener; from then on each change refreshes the text, stores the
 * truncated value and announces it. The store is keyed by setting type, so the static accessors
 * reach the same value without a slider.
 */
#include "settings/slider_class.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace jr {

const std::string SliderClass::ClassType = "_Slider";

SliderClass::SliderClass(SliderType type) : Slider_Name(enumName(type)), Slider_Type(type) {}

std::string SliderClass::key(SliderType type) { return std::string(enumName(type)) + ClassType; }

int SliderClass::GetSliderValue(World& world, SliderType type) { return world.store().getInt(key(type), 0); }

int SliderClass::GetSliderValue(World& world, SliderType type, int index) {
  return world.store().getInt(key(type), index);
}

void SliderClass::SetSliderValue(World& world, SliderType type, int index) { world.store().setInt(key(type), index); }

void SliderClass::init(World& world) {
  // Makes sure the key exists: an absent one is stored as initValue, while a stored 7 is simply
  // written back as 7.
  SetSliderValue(world, Slider_Type, GetSliderValue(world, Slider_Type, initValue));
  const int stored = GetSliderValue(world, Slider_Type);
  if (m_Slider) m_Slider->setValue(static_cast<float>(stored));
  world.log().write(std::string(enumName(Slider_Type)) + "的值初始化为：" + std::to_string(stored));
  refreshText();
  // Dropping any earlier listener first keeps a repeated init() from handling each change twice.
  detach();
  if (m_Slider) {
    listened_ = m_Slider;
    // The listener captures this entry's address, so the entry must not move or be destroyed until
    // detach() has run.
    listenerId_ = m_Slider->onValueChanged.addListener([this, &world](float v) { onSliderChanged(world, v); });
  }
}

void SliderClass::onSliderChanged(World& world, float v) {
  refreshText();
  const int i = static_cast<int>(v);  // truncation toward zero
  SetSliderValue(world, Slider_Type, i);
  OnValueChange.invoke(i);
}

void SliderClass::refreshText() {
  // The text shows the untruncated value: at 2.9 it reads 2.9 while 2 is stored.
  if (m_Text && m_Slider) m_Text->setText(formatFloat(m_Slider->value()));
}

void SliderClass::ClearValue(World& world) {
  world.log().write(std::string(enumName(Slider_Type)) + "数据已清除");
  world.store().deleteKey(key(Slider_Type));
}

void SliderClass::detach() {
  // Removal goes through the slider remembered at attach time, so it still works if m_Slider has
  // since been pointed elsewhere.
  if (listenerId_ != 0 && listened_) listened_->onValueChanged.removeListener(listenerId_);
  listened_ = nullptr;
  listenerId_ = 0;
}

void SliderClass::reflect(RecordBuilder<SliderClass>& r) {
  r.field("Slider_Name", &SliderClass::Slider_Name)
      .field("Slider_Type", &SliderClass::Slider_Type)
      .field("m_Text", &SliderClass::m_Text)
      .field("m_Slider", &SliderClass::m_Slider)
      .field("initValue", &SliderClass::initValue)
      .field("OnValueChange", &SliderClass::OnValueChange);
}

}  // namespace jr
