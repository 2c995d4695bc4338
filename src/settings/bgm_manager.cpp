/*
 * Holds one music object across scene loads and converts whole-number slider steps into volumes.
 * The first instance created claims the static handle, and the static volume setter works through
 * that handle, so callers need no reference of their own.
 */
#include "settings/bgm_manager.h"

#include "engine/audio.h"
#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "settings/slider_class.h"

namespace jr {

Ref<BGMManager> BGMManager::instance;

void BGMManager::resetStatics() { instance = nullptr; }

void BGMManager::onCreate() {
  if (instance) {
    world().destroy(object());
    return;
  }
  instance = this;
  world().keepAcrossLoads(object());
  // A source already set in the scene wins over the one on this object.
  if (!_aud) _aud = object().getComponent<AudioSource>();
}

void BGMManager::setBGMVolume(int _value) {
  if (!instance || !instance->_aud) return;
  instance->_aud->volume = static_cast<float>(_value) / 10.f;
}

float BGMManager::GetSoundEffectVolume(World& world) {
  return static_cast<float>(SliderClass::GetSliderValue(world, SliderType::音效)) / 10.f;
}

void BGMManager::reflect(KindBuilder<BGMManager>& k) {
  k.field("_aud", &BGMManager::_aud);
}

}  // namespace jr
