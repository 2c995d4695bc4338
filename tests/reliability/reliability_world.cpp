#include "game/game_statics.h"
#include "reliability/reliability_world.h"

#include "engine/render.h"
#include "flow/level_manager.h"
#include "game/game_kinds.h"
#include "host/host_kinds.h"
#include "level/terminal_script.h"
#include "panels/panels_kinds.h"
#include "player/camera_controller.h"
#include "player/click_event.h"
#include "player/player_controller.h"
#include "player/save_script.h"
#include "settings/bgm_manager.h"
#include "settings/qv_bgm_manager.h"

namespace jr::test {

GameWorld::GameWorld(WorldConfig config) {
  resetGameStatics();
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
  resetGameStatics();
}

}  // namespace jr::test
