#pragma once
// MenuController: the settings menu. Owns the setting sliders, prepares them at creation, pushes
// the stored values to their consumers once per scene start, and clears the stored values on the
// R+D chord.

#include <vector>

#include "engine/component.h"
#include "settings/slider_class.h"

namespace jr {

class MenuController : public Component {
 public:
  /// The menu's sliders, in order. Designer (Reset fills BGM, 音效, 灵敏度).
  std::vector<SliderClass> SliderList;

  /// Attach-time set-up: clears SliderList and appends sliders for BGM, 音效 and 灵敏度, in order.
  void Reset() override;
  /// init() on every slider, in list order.
  void onCreate() override;
  /// Invokes every slider's OnValueChange with its current value truncated to an int, in list order.
  void onStart() override;
  /// The reset chord: when R and D both went down in this frame, logs "重置数据" and runs
  /// ClearValue() on every slider in order. Holding one and pressing the other does nothing.
  void onFrame() override;
  /// Detaches the sliders' change listeners.
  void onDestroy() override;

  /// Music volume: BGMManager::setBGMVolume(_value). Scene wiring of the BGM slider.
  void setBGMVolume(int _value);
  /// Volume of the audio source on this object = _value / 10 (3 gives 0.3); does nothing when the
  /// object has no audio source. Scene wiring of the 音效 slider.
  void ChangeSoundEffect(int _value);

  static void reflect(KindBuilder<MenuController>& k);
};

}  // namespace jr
