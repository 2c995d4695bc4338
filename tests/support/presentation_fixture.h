#pragma once
// A test world with the engine's and the UI's component kinds registered and the presentation
// systems installed.

#include "engine/registry.h"
#include "engine/render.h"
#include "support/test_world.h"

namespace jr {

void register_engine_kinds(Registry& registry);
void register_engine_ui_kinds(Registry& registry);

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
