// The whole game headless: the playthrough script of the e2e tests (launch to the tutorial's
// finish, about 113 s of game time) and the load of every shipped scene.
//
// Goals: the playthrough simulates at least 1,000 s of game time per second of wall time (the
// counter game_s_per_wall_s) with everything the scenes wear (the animated character sampling its
// clips every frame, particles, the camera clearance, models loaded by the world); loading any
// shipped scene takes under 10 ms; playing it with the host report written (--host-report: the
// report file as the run goes, then its summary table and timeline) takes under 5 % more than
// without (BM_WholeGamePlaythroughWithHostReport against BM_WholeGamePlaythrough).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "e2e/playthrough.h"
#include "engine/models.h"
#include "host/host_report.h"
#include "host/host_report_summary.h"

namespace {

const std::filesystem::path kAssets = JR_ASSET_DIR;
const std::filesystem::path kScript = std::filesystem::path(JR_E2E_DIR) / "playthrough.script";

std::filesystem::path freshDataDir() {
  const auto dir = std::filesystem::temp_directory_path() / ("jr_game_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// The playthrough; with `report`, as `jumprun --host-report` plays it: the report written to a
/// file as the run goes, finished, and its summary table and timeline written beside it.
void playthrough(benchmark::State& state, bool report) {
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto data = freshDataDir();
    auto game = std::make_unique<jr::e2e::Playthrough>(kAssets, data);
    state.ResumeTiming();
    if (report && !game->world().system<jr::HostReport>().writeTo(data / "run.jsonl")) state.SkipWithError("no report file");
    const std::string error = game->run(kScript);
    if (!error.empty()) state.SkipWithError(error.c_str());
    if (report) {
      jr::HostReport& r = game->world().system<jr::HostReport>();
      if (!r.finish() || !jr::writeReportCompanions(r.lines(), data / "run.jsonl")) state.SkipWithError("report not written");
    }
    gameSeconds += game->world().time().unscaledTime();
    // What the scenes wear really played: the models loaded, the character's clips found.
    for (const std::string& line : game->log()) {
      if (line.find("Model refused") != std::string::npos || line.find("has no clip") != std::string::npos) {
        state.SkipWithError(line.c_str());
      }
    }
    if (game->world().system<jr::Models>().loadedCount() == 0) state.SkipWithError("the scenes loaded no model");
    state.PauseTiming();
    game.reset();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

void BM_WholeGamePlaythrough(benchmark::State& state) { playthrough(state, false); }
BENCHMARK(BM_WholeGamePlaythrough)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeGamePlaythroughWithHostReport(benchmark::State& state) { playthrough(state, true); }
BENCHMARK(BM_WholeGamePlaythroughWithHostReport)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Loading build index N: the scene switch at the start of the next frame, with its creation and
/// first-frame hooks (one frame of 1/60 s).
void BM_LoadShippedScene(benchmark::State& state) {
  const auto data = freshDataDir();
  jr::e2e::Playthrough game(kAssets, data);
  jr::World& w = game.world();
  const int index = static_cast<int>(state.range(0));
  state.SetLabel(w.buildList().at(static_cast<size_t>(index)).name);
  for (auto _ : state) {
    if (!w.loadScene(index)) state.SkipWithError("the scene did not load");
    w.frame(1.f / 60.f);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_LoadShippedScene)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
