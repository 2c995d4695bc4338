#include "game/game_statics.h"

#include "flow/level_manager.h"
#include "host/host_kinds.h"
#include "level/terminal_script.h"
#include "panels/panels_kinds.h"
#include "player/camera_controller.h"
#include "player/click_event.h"
#include "player/player_controller.h"
#include "player/save_script.h"
#include "settings/bgm_manager.h"
#include "settings/qv_bgm_manager.h"

namespace jr {

void resetGameStatics() {
  PlayerController::resetStatics();
  CameraController::resetStatics();
  ClickEvent::resetStatics();
  SaveScript::resetStatics();
  TerminalScript::resetStatics();
  LevelManager::resetStatics();
  BGMManager::resetStatics();
  QV_BgmManager::resetStatics();
  resetHostStatics();
  resetPanelsStatics();
}

}  // namespace jr
