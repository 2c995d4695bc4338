/*
 * Turns an animator's run state into timed footstep events, using a flag to spot the first running
 * frame and an accumulator for the later ones.
 */
#include "player/step_timer.h"

#include "engine/animator.h"
#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void StepTimer::onFrame() {
  const Animator* ani = _ani.get();
  const bool running = ani && ani->isInState("跑步");
  if (!running) {
    running_ = false;
    return;
  }
  if (!running_) {
    running_ = true;
    sinceStep_ = 0;
    OnStep.invoke();
    return;
  }
  sinceStep_ += world().time().deltaTime();
  if (StepInterval > 0 && sinceStep_ >= StepInterval) {
    // Subtracting keeps the overshoot: at 0.36 with an interval of 0.35, 0.01 carries into the
    // next step.
    sinceStep_ -= StepInterval;
    OnStep.invoke();
  }
}

void StepTimer::reflect(KindBuilder<StepTimer>& k) {
  k.field("_ani", &StepTimer::_ani);
  k.field("StepInterval", &StepTimer::StepInterval);
  k.field("OnStep", &StepTimer::OnStep);
}

}  // namespace jr
