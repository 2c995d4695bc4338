// Engine core costs: a frame over many objects, resuming many routines, loading a scene file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/codec.h"
#include "engine/json.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {
namespace {

class Idle : public Component {
 public:
  void onFrame() override { benchmark::DoNotOptimize(this); }
  void onStep() override { benchmark::DoNotOptimize(this); }
  float speed = 1;
  static void reflect(KindBuilder<Idle>& k) { k.field("speed", &Idle::speed); }
};

class Sleeper : public Component {
 public:
  Routine loop() {
    while (true) co_await nextFrame();
  }
};

WorldConfig quietConfig() {
  WorldConfig c;
  c.captureLog = false;
  return c;
}

// One frame of 0.02 s (so exactly one physics step) over N objects with an idle component each.
void BM_FrameOverObjects(benchmark::State& state) {
  Registry reg;
  reg.add<Idle>("Idle");
  World world(reg, quietConfig());
  for (int i = 0; i < state.range(0); ++i) world.createObject("o" + std::to_string(i)).addComponent<Idle>();
  world.frame(0.02f);
  for (auto _ : state) world.frame(0.02f);
  state.counters["steps/frame"] = 1;
}
BENCHMARK(BM_FrameOverObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Resuming N routines that each wait for the next frame (one frame, no hooks).
void BM_ResumeRoutines(benchmark::State& state) {
  Registry reg;
  reg.add<Sleeper>("Sleeper");
  World world(reg, quietConfig());
  auto* s = world.createObject("s").addComponent<Sleeper>();
  for (int i = 0; i < state.range(0); ++i) s->startRoutine(s->loop());
  world.frame(0.02f);
  for (auto _ : state) world.frame(0.02f);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Loading (parsing, building, creating) a scene file of N objects, each with a component.
void BM_LoadSceneFile(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "jr-bench-scene";
  std::filesystem::create_directories(dir);
  const auto file = dir / "big.json";
  {
    Json objs = Json::array();
    for (int i = 0; i < state.range(0); ++i) {
      objs.push_back({{"name", "o" + std::to_string(i)},
                      {"position", {i, 0, 1}},
                      {"components", Json::array({{{"kind", "Idle"}, {"fields", {{"speed", 2.5}}}}})}});
    }
    std::ofstream(file) << Json{{"objects", objs}}.dump();
  }
  Registry reg;
  reg.add<Idle>("Idle");
  World world(reg, quietConfig());
  for (auto _ : state) {
    world.loadSceneFile(file);
    world.frame(0.02f);  // switches the scene in (and unloads the previous copy)
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSceneFile)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jr

BENCHMARK_MAIN();
