// Registers the component kinds of the level flow: the level manager with the progress store, the
// level select and front buttons, and the tutorial sequence.

#include "flow/flow_kinds.h"

#include "engine/registry.h"
#include "flow/enter_tutorial_level.h"
#include "flow/level_manager.h"
#include "flow/level_panel_manager.h"
#include "flow/tutorial_manager.h"

namespace jr {

void register_flow_kinds(Registry& registry) {
  registry.add<LevelManager>("LevelManager");
  registry.add<LevelPanelManager>("LevelPanelManager");
  registry.add<EnterTutorialLevel>("EnterTutorialLevel");
  registry.add<TutorialManager>("TutorialManager");
}

}  // namespace jr
