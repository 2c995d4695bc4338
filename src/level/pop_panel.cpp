/*
 * Ties a scale animation to the enabled state, so a pop cut short by disabling restarts from the
 * beginning.
 */
#include "level/pop_panel.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void PopPanel::onEnable() { startRoutine(PopOut()); }

void PopPanel::onDisable() { stopAllRoutines(); }

Routine PopPanel::PopOut() {
  float timer = 0.f;
  // This test also keeps a _popTime of 0 away from the division.
  while (timer < _popTime) {
    const float c = _popCurve.evaluate(timer / _popTime);
    if (_popPanel) _popPanel->setLocalScale({c, c, c});
    co_await nextFrame();
    timer += world().time().deltaTime();
  }
  // Needed because the sampled time stays below 1.
  if (_popPanel) _popPanel->setLocalScale(Vector3::one());
}

void PopPanel::reflect(KindBuilder<PopPanel>& k) {
  k.field("_popPanel", &PopPanel::_popPanel).field("_popCurve", &PopPanel::_popCurve).field("_popTime", &PopPanel::_popTime);
}

}  // namespace jr
