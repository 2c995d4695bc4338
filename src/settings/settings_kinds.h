#pragma once
// The settings folder's component kinds.

namespace jr {

class Registry;

/// Registers MenuController, BGMManager, QV_BgmManager, QV_MusicSetting and PauseManager (called by the programs through registerGameKinds).
void register_settings_kinds(Registry& registry);

}  // namespace jr
