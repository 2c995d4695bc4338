// The desktop front-end's speed on this machine's OpenGL (Mesa's software renderer under Xvfb):
// a whole frame of level 1 at 1280 x 720 (the game's frame, the 3D view, the UI, finished on the
// GPU and shown), the drawing alone, and the time from opening the window to its first frame.
// The goals: a frame under 8 ms, the first frame within 500 ms, memory under 200 MB.
//
// Needs a display: run it under tests/desktop/with_xvfb.sh. Level 1 and the home scene are the
// shipped ones (assets/).

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "desktop/desktop_game.h"
#include "desktop/frame_stats.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game/game_kinds.h"

namespace {

using namespace jr;

const std::filesystem::path kGame = JR_ASSET_DIR;

struct Session {
  Registry registry;
  std::unique_ptr<World> world;
  Session(int buildIndex) {
    registerGameKinds(registry);
    WorldConfig c;
    c.assetRoot = kGame;
    world = std::make_unique<World>(registry, c);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    world->loadScene(buildIndex);
  }
};

std::unique_ptr<desktop::DesktopGame> openGame(benchmark::State& state) {
  Result<std::unique_ptr<desktop::DesktopGame>> game = desktop::DesktopGame::open({});
  if (!game) {
    state.SkipWithError(("no window: " + game.error() + " (run under tests/desktop/with_xvfb.sh)").c_str());
    return nullptr;
  }
  return std::move(*game);
}

void BM_Level1Frame(benchmark::State& state) {
  auto game = openGame(state);
  if (!game) return;
  Session s(1);
  const bool withGame = state.range(0) != 0;
  // Warm up: shaders compiled, glyphs rendered, the player settled on the ground.
  for (int i = 0; i < 120; ++i) {
    s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    game->present();
  }
  for (auto _ : state) {
    if (withGame) s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    glFinish();
    game->present();
  }
  state.counters["resident_MB"] = static_cast<double>(desktop::residentBytes()) / (1024.0 * 1024.0);
  state.SetLabel(withGame ? "game frame + draw + show" : "draw + show");
}
BENCHMARK(BM_Level1Frame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Level 1 with `range(0)` more boxes spread over the view, for the headroom a bigger level has.
void BM_BusyLevelFrame(benchmark::State& state) {
  auto game = openGame(state);
  if (!game) return;
  Session s(1);
  s.world->frame(1.f / 60.f);
  const int boxes = static_cast<int>(state.range(0));
  for (int i = 0; i < boxes; ++i) {
    SceneObject& o = s.world->createObject("Crate " + std::to_string(i));
    o.transform().setPosition({static_cast<float>(i % 20) * 1.5f - 15.f, static_cast<float>((i / 20) % 3), 4.f + static_cast<float>(i / 20) * 2.f});
    o.transform().setEulerAngles({0, static_cast<float>(i * 17 % 90), 0});
    auto* r = o.addComponent<Renderer>();
    r->color = {0.3f + static_cast<float>(i % 7) * 0.1f, 0.5f, 0.6f, 1};
  }
  for (int i = 0; i < 60; ++i) {
    s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    game->present();
  }
  for (auto _ : state) {
    s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    glFinish();
    game->present();
  }
  state.counters["resident_MB"] = static_cast<double>(desktop::residentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BusyLevelFrame)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto game = openGame(state);
    if (!game) return;
    Session s(0);
    s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    glFinish();
    game->present();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetLabel("window opened, home scene loaded, first frame shown");
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
