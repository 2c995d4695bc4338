#pragma once
// Components that hook every button and toggle of the loaded scenes to one fixed request, once,
// at their start: ShowADOnPlay to "ShowADOnPlay", ShowADOnAnyWhere to "ShowADOnAnyWhere".
// Controls that appear later, or in scenes loaded later, are not hooked; a second component of
// the same kind hooks every control a second time. The listeners sit beside the controls' own
// ones and are never removed. They work independently of the button registry.

#include "engine/component.h"

namespace jr {

class ShowADOnPlay : public Component {
 public:
  /// One scan before the first frame: every button (click) and toggle (any change) of the loaded
  /// scenes, active or not, asks QVADManager::ShowADOnPlay.
  void onStart() override;
  /// Attach-time set-up: resets the transform (QV_KuoZhan::Zero), names the object "ShowADOnPlay".
  void Reset() override;
};

class ShowADOnAnyWhere : public Component {
 public:
  /// As ShowADOnPlay, asking QVADManager::ShowADOnAnyWhere.
  void onStart() override;
  /// Attach-time set-up: resets the transform, names the object "ShowADOnAnyWhere".
  void Reset() override;
};

}  // namespace jr
