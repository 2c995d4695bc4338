#pragma once
// DestroSelf: the engine of a throw-away sound object. Each time it is enabled it plays the clip of
// the audio source on its object once, at the sound-effect volume of the settings read at that
// moment; each frame, once that source is not playing any more, it removes its own object. An
// object without a clip logs "缺失音效" and is removed on its first frame.
//
// The sound objects (jump, footsteps) are made inactive, get a DestroSelf and then an audio source
// with its clip, and are then activated, so the enabling steps find the source and the clip ready.

#include "engine/component.h"

namespace jr {

class AudioSource;

class DestroSelf : public Component {
 public:
  /// The audio source on the same object, taken each time the component is enabled.
  Ref<AudioSource> _aud;

  /// In order: takes the source, switches off its play-on-start and looping, sets its volume to
  /// BGMManager::GetSoundEffectVolume(), then plays the clip, or logs "缺失音效" when there is none
  /// (also when the object has no audio source).
  void onEnable() override;
  /// Destroys the own object when the source is not playing (or is gone).
  void onFrame() override;
};

}  // namespace jr
