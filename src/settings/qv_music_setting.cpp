/*
 * Connects a toggle and a slider to the channel music player. At start the stored settings are
 * copied into the controls, and only then are listeners attached, so loading does not trigger
 * them. Afterwards the toggle raises the player's on/off events, while the slider stores its step
 * and sets the volume directly.
 */
#include "settings/qv_music_setting.h"

#include "engine/audio.h"
#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "settings/qv_bgm_manager.h"

namespace jr {

void QV_MusicSetting::reflect(KindBuilder<QV_MusicSetting>& k) {
  k.field("_BGMController", &QV_MusicSetting::_BGMController);
  k.field("_volumeValue", &QV_MusicSetting::_volumeValue);
  k.field("_volumeSlider", &QV_MusicSetting::_volumeSlider);
  k.method("BGM_Volume_Setting", &QV_MusicSetting::BGM_Volume_Setting);
}

void QV_MusicSetting::onStart() {
  if (!QV_BgmManager::instance) return;
  if (!_BGMController || !_volumeSlider) {
    // A scene set-up fault; the widget stays unconnected rather than failing.
    log().write("QV_MusicSetting on \"" + object().name() + "\": _BGMController or _volumeSlider is not set; the music widget stays unconnected");
    return;
  }
  Store& store = world().store();
  _BGMController->setIsOn(store.getInt(QV_BgmManager::BGM_TYPE, 1) == 1);
  // The maximum is set before the value, so a stored 6 is assigned against a range that already
  // ends at 10.
  _volumeSlider->setMaxValue(10);
  _volumeSlider->setValue(static_cast<float>(store.getInt(QV_BgmManager::BGM_VOLUME_TYPE, 6)));
  Ref<QV_MusicSetting> self(this);
  // The handle lets the listener do nothing once this widget is gone.
  _volumeSlider->onValueChanged.addListener([self](float) {
    if (QV_MusicSetting* s = self.get()) s->BGM_Volume_Setting();
  });
  _BGMController->onValueChanged.addListener([](bool on) {
    if (!QV_BgmManager::instance) return;
    if (on) {
      QV_BgmManager::BGM_ON.raise();
    } else {
      QV_BgmManager::BGM_OFF.raise();
    }
  });
  // The slider was set before its listener existed, so the text and volume are brought up to date
  // here.
  BGM_Volume_Setting();
}

void QV_MusicSetting::BGM_Volume_Setting() {
  QV_BgmManager* player = QV_BgmManager::instance.get();
  if (!player) return;
  const float value = _volumeSlider->value();
  // Only the stored and shown step is truncated: 6.5 is stored as 6 but gives a volume of 0.65.
  const int step = static_cast<int>(value);
  world().store().setInt(QV_BgmManager::BGM_VOLUME_TYPE, step);
  if (_volumeValue) _volumeValue->setText("音量：" + std::to_string(step));
  if (player->_aud) player->_aud->volume = value / 10;
}

}  // namespace jr
