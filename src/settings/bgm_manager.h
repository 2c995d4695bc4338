#pragma once
// BGMManager: the game's own music holder, one object with an audio source that survives scene
// loads. Its volume follows the music slider; it never starts or stops its source (clip, looping
// and play-on-start are scene data). Independent of the channel music player.

#include "engine/component.h"

namespace jr {

class AudioSource;
class World;

class BGMManager : public Component {
 public:
  /// The surviving music holder; reads empty once its object was destroyed.
  static Ref<BGMManager> instance;
  /// Clears `instance` (tests).
  static void resetStatics();

  /// The music source: scene-set, else the audio source on the same object (at creation).
  Ref<AudioSource> _aud;

  /// With a live `instance` already there: removes this object and stops. Otherwise becomes
  /// `instance`, keeps its object across scene loads and fills `_aud` when it is empty.
  void onCreate() override;

  /// Volume of instance._aud = _value / 10 (6 gives 0.6). Does nothing without a holder or source.
  /// Caller: MenuController::setBGMVolume.
  static void setBGMVolume(int _value);
  /// The stored sound-effect step / 10 (0 when never stored). Caller: the one-shot sound objects
  /// (DestroSelf) when they start.
  static float GetSoundEffectVolume(World& world);

  static void reflect(KindBuilder<BGMManager>& k);
};

}  // namespace jr
