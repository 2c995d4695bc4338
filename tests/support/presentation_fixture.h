#pragma once
// A test world with the engine's and the UI's component kinds registered and the presentation
// systems installed.

#include "engine/engine_kinds.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/ui/ui_kinds.h"
#include "support/test_world.h"

namespace jr {

namespace test {

struct PresentationWorld {
  explicit PresentationWorld(WorldConfig config = TestWorld::defaultConfig()) : tw(std::move(config)) {
    register_engine_kinds(tw.registry);
    register_engine_ui_kinds(tw.registry);
    installPresentationSystems(*tw);
  }
  TestWorld tw;
  World& world() { return *tw; }
};

}  // namespace test
}  // namespace jr
