/*
 * Plays looping background music from one surviving object and remembers whether it is on.
 * Switching goes through two static events, so other code raises BGM_ON or BGM_OFF without knowing
 * the player. The handlers then store the choice and drive the audio source. Creation subscribes,
 * start raises the event matching the stored choice, and destruction unsubscribes.
 */
#include "settings/qv_bgm_manager.h"

#include "engine/audio.h"
#include "engine/audio_codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

Ref<QV_BgmManager> QV_BgmManager::instance;
QV_BgmManager::BGM_Event QV_BgmManager::BGM_ON;
QV_BgmManager::BGM_Event QV_BgmManager::BGM_OFF;

void QV_BgmManager::reflect(KindBuilder<QV_BgmManager>& k) {
  k.field("_backGroundMusic", &QV_BgmManager::_backGroundMusic);
  k.method("BGM_Play", &QV_BgmManager::BGM_Play);
  k.method("BGM_Stop", &QV_BgmManager::BGM_Stop);
}

void QV_BgmManager::resetStatics() {
  instance = nullptr;
  BGM_ON.clear();
  BGM_OFF.clear();
}

void QV_BgmManager::Reset() {
  transform().setLocalPosition(Vector3::zero());
  transform().setLocalScale(Vector3::one());
  transform().setLocalRotation(Quaternion::identity());
  if (object().name() != "QV_BGM Manager") object().setName("QV_BGM Manager");
  AudioSource* source = object().getComponent<AudioSource>();
  if (!source) source = object().addComponent<AudioSource>();
  _aud = source;
  source->loop = true;
  source->ignoreGlobalPause = true;
}

void QV_BgmManager::onCreate() {
  _aud = object().getComponent<AudioSource>();
  // The handlers hold the player by handle, so a player that is gone is never called.
  Ref<QV_BgmManager> self(this);
  // Subscribing comes before the duplicate check, so a rejected copy is subscribed too until its
  // onDestroy() runs.
  BGM_ON.subscribe(this, [self] {
    if (QV_BgmManager* p = self.get()) p->BGM_Play();
  });
  BGM_OFF.subscribe(this, [self] {
    if (QV_BgmManager* p = self.get()) p->BGM_Stop();
  });
  if (instance) {
    world().destroy(object());
    return;
  }
  instance = this;
  world().keepAcrossLoads(object());
}

void QV_BgmManager::onStart() {
  // The clip must be in place before the events below, since BGM_ON starts the source.
  if (_backGroundMusic && _aud) _aud->clip = _backGroundMusic;
  // With no stored choice this reads 1, so the music starts on; the handler then writes the value
  // back.
  if (world().store().getInt(BGM_TYPE, 1) == 1) {
    BGM_ON.raise();
  } else {
    BGM_OFF.raise();
  }
}

void QV_BgmManager::onDestroy() {
  BGM_ON.unsubscribe(this);
  BGM_OFF.unsubscribe(this);
}

void QV_BgmManager::BGM_Play() {
  log().write("BGM 开启");
  world().store().setInt(BGM_TYPE, 1);
  if (_aud) _aud->play();
}

void QV_BgmManager::BGM_Stop() {
  log().write("BGM 关闭");
  world().store().setInt(BGM_TYPE, 0);
  if (_aud) _aud->pause();
}

}  // namespace jr
