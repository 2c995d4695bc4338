// The desktop front-end's speed on this machine's OpenGL (Mesa's software renderer under Xvfb):
// a whole frame of level 1 at 1280 x 720 (the game's frame, the 3D view with its shadow map and
// multisampling, the UI, finished on the GPU and shown), the drawing alone, and the time from
// opening the window to its first frame. The goals: a frame of the dressed level under 8 ms with
// shadows on, the first frame within 500 ms, memory under 200 MB.
//
// Needs a display: run it under tests/desktop/with_xvfb.sh. "dressed" is the shipped scenes with
// the game's models, pictures and effects (dressed_assets.h); "shipped" the scene files as they
// are. With JR_BENCH_SHOTS=<folder> each benchmark of a level also writes its last frame there as
// a PNG, to look at what was measured.

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "desktop/desktop_game.h"
#include "desktop/frame_stats.h"
#include "dressed_assets.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/render.h"
#include "engine/world.h"

namespace jr {
void registerGameKinds(Registry& registry);
}

namespace {

using namespace jr;

const std::filesystem::path kGame = JR_ASSET_DIR;

// The dressed copy of the assets, made once per run.
const std::filesystem::path& dressed() {
  static const std::filesystem::path root =
      bench::dressedAssets(kGame, std::filesystem::temp_directory_path() / ("jr_dressed_" + std::to_string(::getpid())));
  return root;
}

struct Session {
  Registry registry;
  std::unique_ptr<World> world;
  explicit Session(int buildIndex, bool dressedScenes = true) {
    registerGameKinds(registry);
    WorldConfig c;
    c.assetRoot = dressedScenes ? dressed() : kGame;
    world = std::make_unique<World>(registry, c);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    world->loadScene(buildIndex);
  }
};

// CPU seconds this process has used so far, all its threads together (the software renderer's
// workers included): the work a frame takes, which the wall time shows only on an idle machine.
double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// The frame last drawn, as <JR_BENCH_SHOTS>/<name>.png when that folder is given.
void keepShot(benchmark::State& state, desktop::DesktopGame& game, const std::string& name) {
  const char* folder = std::getenv("JR_BENCH_SHOTS");
  if (!folder || !*folder) return;
  std::string error;
  std::filesystem::create_directories(folder);
  if (!desktop::writePng(std::filesystem::path(folder) / (name + ".png"), game.capture(), error)) state.SkipWithError(error.c_str());
}

std::unique_ptr<desktop::DesktopGame> openGame(benchmark::State& state) {
  std::string error;
  auto game = desktop::DesktopGame::open({}, error);
  if (!game) state.SkipWithError(("no window: " + error + " (run under tests/desktop/with_xvfb.sh)").c_str());
  return game;
}

void BM_Level1Frame(benchmark::State& state) {
  auto game = openGame(state);
  if (!game) return;
  const bool dressedScenes = state.range(1) != 0;
  Session s(1, dressedScenes);
  const bool withGame = state.range(0) != 0;
  // Warm up: shaders compiled, glyphs rendered, the player settled on the ground.
  for (int i = 0; i < 120; ++i) {
    s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    game->present();
  }
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) {
    if (withGame) s.world->frame(1.f / 60.f);
    game->drawWorld(*s.world);
    glFinish();
    game->present();
  }
  state.counters["cpu_ms_all_threads"] = (processCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
  game->drawWorld(*s.world);
  keepShot(state, *game, dressedScenes ? "level1_dressed" : "level1_shipped");
  state.counters["resident_MB"] = static_cast<double>(desktop::residentBytes()) / (1024.0 * 1024.0);
  state.SetLabel(std::string(dressedScenes ? "dressed, " : "shipped, ") + (withGame ? "game frame + draw + show" : "draw + show"));
}
BENCHMARK(BM_Level1Frame)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    // What was measured on: the renderer, and the settings it chose for itself.
    std::string error;
    auto game = desktop::DesktopGame::open({}, error);
    benchmark::AddCustomContext("window", game ? game->description() : "none: " + error);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
