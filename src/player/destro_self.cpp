/*
 * Plays one clip per enabling, then deletes its object. The frame check treats a sound that never
 * started like a finished one, so source and clip must be in place before enabling.
 */
#include "player/destro_self.h"

#include "engine/audio.h"
#include "engine/world.h"
#include "settings/bgm_manager.h"

namespace jr {

void DestroSelf::onEnable() {
  _aud = object().getComponent<AudioSource>();
  AudioSource* aud = _aud.get();
  if (!aud) {
    log().write("缺失音效");
    return;
  }
  aud->playOnStart = false;
  aud->loop = false;
  aud->volume = BGMManager::GetSoundEffectVolume(world());
  if (aud->clip) {
    aud->play();
  } else {
    log().write("缺失音效");
  }
}

void DestroSelf::onFrame() {
  const AudioSource* aud = _aud.get();
  if (!aud || !aud->isPlaying()) world().destroy(object());
}

}  // namespace jr
