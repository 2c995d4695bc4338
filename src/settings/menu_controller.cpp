/*
 * Drives the list of setting sliders through the component's life: init() at creation loads the
 * stored values, the start pass announces them, and destruction detaches the listeners. The two
 * volume methods are registered by name so that slider events can be bound to them.
 */
#include "settings/menu_controller.h"

#include "engine/audio.h"
#include "engine/codec.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/ui/slider.h"
#include "engine/world.h"
#include "settings/bgm_manager.h"

namespace jr {

void MenuController::Reset() {
  SliderList.clear();
  SliderList.emplace_back(SliderType::BGM);
  SliderList.emplace_back(SliderType::音效);
  SliderList.emplace_back(SliderType::灵敏度);
}

void MenuController::onCreate() {
  for (SliderClass& s : SliderList) s.init(world());
}

void MenuController::onStart() {
  for (SliderClass& s : SliderList) {
    // An entry without a slider announces 0, not its stored value.
    const float v = s.m_Slider ? s.m_Slider->value() : 0.f;
    s.OnValueChange.invoke(static_cast<int>(v));
  }
}

void MenuController::onFrame() {
  Input& input = world().system<Input>();
  if (!(input.keyDown(Key::R) && input.keyDown(Key::D))) return;
  log().write("重置数据");
  // Only the stored keys go; unless a slider is moved first, the next init() stores initValue
  // again.
  for (SliderClass& s : SliderList) s.ClearValue(world());
}

void MenuController::onDestroy() {
  // The listeners hold raw pointers to the list's entries, so they must go before the list does.
  for (SliderClass& s : SliderList) s.detach();
}

void MenuController::setBGMVolume(int _value) { BGMManager::setBGMVolume(_value); }

void MenuController::ChangeSoundEffect(int _value) {
  if (auto* aud = object().getComponent<AudioSource>()) aud->volume = static_cast<float>(_value) / 10.f;
}

void MenuController::reflect(KindBuilder<MenuController>& k) {
  k.field("SliderList", &MenuController::SliderList);
  k.method("setBGMVolume", &MenuController::setBGMVolume).method("ChangeSoundEffect", &MenuController::ChangeSoundEffect);
}

}  // namespace jr
