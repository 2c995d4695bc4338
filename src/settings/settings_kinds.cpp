// Registers the component kinds of the settings and audio subsystem.

#include "settings/settings_kinds.h"

#include "engine/registry.h"
#include "settings/bgm_manager.h"
#include "settings/menu_controller.h"
#include "settings/pause_manager.h"
#include "settings/qv_bgm_manager.h"
#include "settings/qv_music_setting.h"

namespace jr {

void register_settings_kinds(Registry& registry) {
  // Setting sliders and the game's music holder.
  registry.add<MenuController>("MenuController");
  registry.add<BGMManager>("BGMManager");
  // Channel music player and pause.
  registry.add<QV_BgmManager>("QV_BgmManager");
  registry.add<QV_MusicSetting>("QV_MusicSetting");
  registry.add<PauseManager>("PauseManager");
}

}  // namespace jr
