#include "reliability/reliability_world.h"

#include "engine/render.h"
#include "flow/level_manager.h"
#include "host/host_kinds.h"
#include "level/save_script.h"
#include "level/terminal_script.h"
#include "panels/panels_kinds.h"
#include "player/camera_controller.h"
#include "player/click_event.h"
#include "player/player_controller.h"
#include "settings/bgm_manager.h"
#include "settings/qv_bgm_manager.h"

namespace jr {
void registerGameKinds(Registry& registry);  // generated from the folders that are built
}

namespace jr::test {

void resetAllGameStatics() {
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

GameWorld::GameWorld(WorldConfig config) {
  resetAllGameStatics();
  tw = std::make_unique<TestWorld>(std::move(config));
  registerGameKinds(tw->registry);
  installPresentationSystems(*tw->world);
  auto h = std::make_unique<RecordingHost>();
  h->acceptAll(true);
  host = h.get();
  tw->world->setHost(std::move(h));
}

GameWorld::~GameWorld() {
  tw.reset();
  resetAllGameStatics();
}

}  // namespace jr::test
