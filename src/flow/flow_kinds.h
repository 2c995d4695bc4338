#pragma once
// The level flow folder's component kinds.

namespace jr {

class Registry;

/// Registers LevelManager, LevelPanelManager, EnterTutorialLevel and TutorialManager (called by the programs through registerGameKinds).
void register_flow_kinds(Registry& registry);

}  // namespace jr
