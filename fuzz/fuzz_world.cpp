/*
 * Gives each input a new world on one shared registry: the statics are cleared, then the world is
 * built, silenced and given its systems and host; teardown drops the world before clearing the
 * statics again.
 */
#include "fuzz_world.h"
#include "game/game_statics.h"

#include <cstdio>
#include <cstdlib>

#include "engine/host_bridge.h"
#include "engine/render.h"
#include "game/game_kinds.h"

#ifndef JR_FUZZ_ASSET_DIR
#error "JR_FUZZ_ASSET_DIR names the shipped assets folder"
#endif

namespace jr::fuzz {

Registry& gameRegistry() {
  static Registry* registry = [] {
    auto* r = new Registry();  // lives for the whole process, like the programs' registry
    registerGameKinds(*r);
    return r;
  }();
  return *registry;
}

std::filesystem::path shippedAssets() { return JR_FUZZ_ASSET_DIR; }

FuzzWorld::FuzzWorld(bool editMode, const std::filesystem::path& assets) {
  resetGameStatics();
  WorldConfig config;
  // An empty path, the constructor's default, selects the shipped folder.
  config.assetRoot = assets.empty() ? std::filesystem::path(JR_FUZZ_ASSET_DIR) : assets;
  config.asyncLoadFrames = 1;
  config.editMode = editMode;
  world = std::make_unique<World>(gameRegistry(), std::move(config));
  world->log().setSink([](std::string_view) {});
  installPresentationSystems(*world);
  auto host = std::make_unique<RecordingHost>();
  host->acceptAll(true);
  world->setHost(std::move(host));
}

FuzzWorld::~FuzzWorld() {
  // Reset by hand because the member would otherwise be destroyed after this body, leaving the
  // world alive while the statics are cleared.
  world.reset();
  resetGameStatics();
}

void fail(std::string_view what) {
  // The precision bounds the read, since a string_view need not end in a null.
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace jr::fuzz
