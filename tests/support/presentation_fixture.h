#pragma once
// A test world with the engine's own component kinds registered (renderers, cameras, audio
// sources, animators) and the presentation systems installed.

#include "engine/engine_kinds.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "support/test_world.h"

namespace jr::test {

struct PresentationWorld {
  explicit PresentationWorld(WorldConfig config = TestWorld::defaultConfig()) : tw(std::move(config)) {
    register_engine_kinds(tw.registry);
    installPresentationSystems(*tw);
  }
  TestWorld tw;
  World& world() { return *tw; }
};

}  // namespace jr::test
