/*
 * Builds a game world ready for tests and takes it down again.
 */
#include "game/game_statics.h"
#include "reliability/reliability_world.h"

#include "engine/render.h"
#include "game/game_kinds.h"

namespace jr::test {

GameWorld::GameWorld(WorldConfig config) {
  resetGameStatics();
  tw = std::make_unique<TestWorld>(std::move(config));
  registerGameKinds(tw->registry);
  installPresentationSystems(*tw->world);
  auto h = std::make_unique<RecordingHost>();
  h->acceptAll(true);
  // Taken before the move, which leaves h empty.
  host = h.get();
  tw->world->setHost(std::move(h));
}

GameWorld::~GameWorld() {
  // Destroyed first, so the reset also clears whatever the teardown touches.
  tw.reset();
  resetGameStatics();
}

}  // namespace jr::test
