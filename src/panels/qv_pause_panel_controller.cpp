/*
 * Freezes game time while its panel is enabled, saves the earlier scale for onDisable, and leaves
 * a routine to unlock the button.
 */
#include "panels/qv_pause_panel_controller.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/world.h"

namespace jr {

void QV_PausePanelController::reflect(KindBuilder<QV_PausePanelController>& k) {
  k.field("PauseTimeScale", &QV_PausePanelController::PauseTimeScale);
}

void QV_PausePanelController::Reset() {
  if (object().name() != PanelName) object().setName(PanelName);
}

void QV_PausePanelController::onEnable() {
  // Must be read before the 0 is written, or onDisable would put back 0.
  PauseTimeScale = world().time().timeScale();
  world().time().setTimeScale(0);
  if (Button* button = object().getComponentInChildren<Button>(true)) button->setEnabled(false);
  startRoutine(ButtonCanClick(2.0f));
}

void QV_PausePanelController::onDisable() { world().time().setTimeScale(PauseTimeScale); }

Routine QV_PausePanelController::ButtonCanClick(float time) {
  // Real time, since a wait in game time would not end at scale 0.
  co_await waitRealSeconds(time);
  if (Button* button = object().getComponentInChildren<Button>(true)) button->setEnabled(true);
}

}  // namespace jr
