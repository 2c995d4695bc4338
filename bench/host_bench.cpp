// Advertisement button registry costs: one press through the registry, and one scan of the
// loaded scenes.
//
// Goals: a press with nine lists of 50 names each and no host (every host call fails and writes
// its line) under 20 µs; a scan of 5,000 objects under 5 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_kinds.h"
#include "engine/world.h"
#include "host/host_kinds.h"
#include "host/show_ad_manager.h"

namespace jr {

namespace {

// A world with no host, a silent log and one loaded (empty) scene, with the registry on
// "QV_ADManager" once made ready.
struct Bench {
  Registry registry;
  std::unique_ptr<World> world;
  SceneObject* canvas = nullptr;

  Bench() {
    resetHostStatics();
    register_engine_ui_kinds(registry);
    register_host_kinds(registry);
    WorldConfig c;
    c.captureLog = false;
    world = std::make_unique<World>(registry, c);
    world->log().setSink([](std::string_view) {});
    const auto file = std::filesystem::temp_directory_path() / "jr_host_bench_scene.json";
    std::ofstream(file) << R"({"objects": []})";
    world->loadSceneFile(file, "Bench");
    world->frame(0.02f);
    canvas = &world->createObject("Canvas");
    canvas->addRect();
    canvas->addComponent<Canvas>();
  }
  ~Bench() { resetHostStatics(); }

  Button& addButton(const std::string& name) {
    SceneObject& o = world->createObject(name, &canvas->transform());
    o.addRect();
    o.addComponent<Image>();
    return *o.addComponent<Button>();
  }
  ShowADManager& addRegistry() {
    SceneObject& o = world->createObject("QV_ADManager");
    return *o.addComponent<ShowADManager>();
  }
};

// Nine lists of 50 names; the pressed control's name is in list `state.range(0)` (-1: in none,
// so all nine lists are searched and the press falls through to "ShowADOnAnyWhere").
void BM_PressThroughRegistry(benchmark::State& state) {
  Bench b;
  Button& pressed = b.addButton("Pressed");
  b.addRegistry();
  ShowADManager::_ADList = ADList();  // this world has no assets: the list is made here
  ADList& lists = *ShowADManager::_ADList;
  for (size_t i = 0; i < 9; ++i) {
    for (int n = 0; n < 50; ++n) lists.按钮列表[i].Add("Button_" + std::to_string(i) + "_" + std::to_string(n));
  }
  if (state.range(0) >= 0) lists.按钮列表[static_cast<size_t>(state.range(0))].按钮列表.back() = "Pressed";
  for (auto _ : state) pressed.click();
}
BENCHMARK(BM_PressThroughRegistry)->Arg(-1)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

// A scan over 5,000 objects: 2,000 buttons, 1,000 toggles, the rest plain objects.
void populate(Bench& b) {
  for (int i = 0; i < 2000; ++i) b.addButton("Button" + std::to_string(i));
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = b.world->createObject("Toggle" + std::to_string(i), &b.canvas->transform());
    o.addRect();
    o.addComponent<Toggle>();
  }
  while (b.world->objectCount() < 4999) b.world->createObject("Prop");
}

// The first scan of a scene: every control gets its listener (the registry's creation, which
// scans at once in a loaded scene).
void BM_FirstScan5000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Bench>();
    populate(*b);
    state.ResumeTiming();
    ShowADManager& registry = b->addRegistry();
    state.PauseTiming();
    if (registry._allButton.size() != 2000 || registry._allToggle.size() != 1000) state.SkipWithError("scan missed controls");
    b.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = 5000;
}
BENCHMARK(BM_FirstScan5000)->Unit(benchmark::kMillisecond)->Iterations(30);

// A scan of the same scene again (e.g. a control kept across loads): lists rebuilt, no listener added.
void BM_RescanKept5000(benchmark::State& state) {
  Bench b;
  populate(b);
  ShowADManager& registry = b.addRegistry();
  for (auto _ : state) {
    registry.CreateListener();
    benchmark::DoNotOptimize(registry._allButton.data());
  }
  state.counters["objects"] = static_cast<double>(b.world->objectCount());
}
BENCHMARK(BM_RescanKept5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jr

BENCHMARK_MAIN();
