#pragma once
// StepTimer: fires the footsteps while the character runs. Each frame it looks at an animator's
// current state; while that is the run state "跑步" it raises `OnStep` once every `StepInterval`
// seconds of scaled game time, the first time at once when the run state is entered. Any other
// state (idle, jump) silences it. The level scenes bind `OnStep` to
// PlayerVoiceController.PlayerVoicee on the player, so the footsteps follow the run animation.

#include "common/event.h"
#include "engine/component.h"

namespace jr {

class Animator;

class StepTimer : public Component {
 public:
  /// The animator whose state is watched (scene-set; usually the player's own).
  Ref<Animator> _ani;
  /// Seconds of scaled game time between two footsteps while running (default 0.35).
  float StepInterval = 0.35f;
  /// Raised for every footstep (scene-set listeners).
  Event<> OnStep;

  /// Each frame: counts the frame's scaled time while the state is "跑步" and raises OnStep each
  /// time StepInterval has passed; outside that state the count is set so the next run steps at once.
  void onFrame() override;
  static void reflect(KindBuilder<StepTimer>& k);

 private:
  float sinceStep_ = 0;   // scaled seconds since the last footstep
  bool running_ = false;  // whether the last frame saw the run state
};

}  // namespace jr
