#pragma once
// A game world for the reliability tests: every game kind, the presentation models, a recording
// host that has every method, and the game's statics cleared around it.

#include <memory>

#include "engine/host_bridge.h"
#include "game/game_statics.h"
#include "support/test_world.h"

namespace jr::test {

struct GameWorld {
  explicit GameWorld(WorldConfig config = TestWorld::defaultConfig());
  ~GameWorld();
  std::unique_ptr<TestWorld> tw;
  RecordingHost* host = nullptr;  ///< owned by the world
  World& operator*() { return *tw->world; }
  World* operator->() { return tw->world.get(); }
};

}  // namespace jr::test
