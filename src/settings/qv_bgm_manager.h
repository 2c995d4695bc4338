#pragma once
// The channel layer's music player: one object "QV_BGM Manager" that survives scene loads and
// plays a designer-chosen clip in a loop, switched on and off through two process-wide events.
// The on/off choice ("BGM_TYPE", 1 = on, absent reads 1) lives in the stored settings; the volume
// ("BGM_VOLUME_TYPE") is applied only by the settings widget (QV_MusicSetting). Independent of the
// game's own music holder: its own source, volume and keys.

#include <string>

#include "common/multicast.h"
#include "engine/audio_clip.h"
#include "engine/component.h"

namespace jr {

class AudioSource;

class QV_BgmManager : public Component {
 public:
  /// A process-wide event without arguments: handlers bound to their subscribing object, called in
  /// subscription order.
  using BGM_Event = Multicast<>;

  /// The surviving music player; a destroyed instance counts as empty.
  static Ref<QV_BgmManager> instance;
  /// The source on the same object, taken at creation; plays the music.
  Ref<AudioSource> _aud;
  /// The clip to play (scene-set, may be empty: then the source keeps its own clip).
  AudioClipRef _backGroundMusic;

  /// Stored-settings key of the on/off choice (int, 1 = on; absent reads 1).
  static inline const std::string BGM_TYPE = "BGM_TYPE";
  /// Stored-settings key of the volume step 0..10 (absent reads 6).
  static inline const std::string BGM_VOLUME_TYPE = "BGM_VOLUME_TYPE";
  /// Raise to switch the music on (every subscribed player runs BGM_Play).
  static BGM_Event BGM_ON;
  /// Raise to switch the music off (every subscribed player runs BGM_Stop).
  static BGM_Event BGM_OFF;

  /// Logs "BGM 开启", stores 1 under "BGM_TYPE" and starts the source.
  void BGM_Play();
  /// Logs "BGM 关闭", stores 0 under "BGM_TYPE" and pauses the source (a pause, not a stop).
  void BGM_Stop();

  /// Attach-time set-up: origin pose, the name "QV_BGM Manager", an audio source (added when
  /// missing) that loops and keeps playing during the global audio pause.
  void Reset() override;
  /// Takes the source, subscribes to BGM_ON / BGM_OFF, then keeps the first player (surviving
  /// scene loads) and removes a later copy's object at the end of the frame.
  void onCreate() override;
  /// Puts `_backGroundMusic` on the source, then raises BGM_ON when "BGM_TYPE" reads 1, else
  /// BGM_OFF.
  void onStart() override;
  /// Leaves both events.
  void onDestroy() override;

  /// Clears the instance and both events (tests).
  static void resetStatics();
  static void reflect(KindBuilder<QV_BgmManager>& k);
};

}  // namespace jr
