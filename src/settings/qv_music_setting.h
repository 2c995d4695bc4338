#pragma once
// The channel music player's settings widget: a toggle for on/off, a slider for the volume step
// 0..10 and an optional text showing "音量：" and the step. Without a channel music player
// (QV_BgmManager::instance empty at its first frame) it stays inert.

#include "engine/component.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace jr {

class QV_MusicSetting : public Component {
 public:
  /// Music on/off (designer-set).
  Ref<Toggle> _BGMController;
  /// Shows "音量：" and the volume step; may be empty.
  Ref<Text> _volumeValue;
  /// The volume step; its maximum is set to 10 at start-up (designer-set).
  Ref<Slider> _volumeSlider;

  /// Stores the slider's value truncated to an int under "BGM_VOLUME_TYPE", shows it on
  /// _volumeValue, and sets the player's source volume to the slider's value / 10. Nothing without
  /// a player.
  void BGM_Volume_Setting();

  /// Start-up (with a player only): the toggle from "BGM_TYPE", the slider's maximum 10 and its
  /// value from "BGM_VOLUME_TYPE" (before any listener of its own), then the two listeners (the
  /// slider applies the volume; the toggle raises BGM_ON or BGM_OFF), then BGM_Volume_Setting.
  void onStart() override;

  static void reflect(KindBuilder<QV_MusicSetting>& k);
};

}  // namespace jr
