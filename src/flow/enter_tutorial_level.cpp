/*
 * Backs two front-page buttons with parameterless handlers that reflect() registers by name beside
 * the panel reference, one leading to level choice and the other straight into a scene load.
 */
#include "flow/enter_tutorial_level.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "host/qv_ad_manager.h"

namespace jr {

void EnterTutorialLevel::StartGame() {
  QVADManager::ShowADOnStart(world());
  // An unassigned panel is skipped, leaving the advertisement request as the press's sole effect.
  if (SelectLevelPanel) SelectLevelPanel->setActive(true);
}

void EnterTutorialLevel::StartTutorial() { world().loadScene(kTutorialBuildIndex); }

void EnterTutorialLevel::reflect(KindBuilder<EnterTutorialLevel>& k) {
  k.field("SelectLevelPanel", &EnterTutorialLevel::SelectLevelPanel);
  k.method("StartGame", &EnterTutorialLevel::StartGame).method("StartTutorial", &EnterTutorialLevel::StartTutorial);
}

}  // namespace jr
