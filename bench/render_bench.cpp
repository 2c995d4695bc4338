// Speed of the visibility pass over 10,000 renderers. Goal: under 2 ms per frame.
//
// 10,000 unit boxes on a 100 x 100 grid in front of the main camera, about a third of them in
// view. BM_VisibilityStill: nothing moves (bounds come from the cache); BM_VisibilityAllMoving:
// every box moves each frame (every bound is recomputed) and some cross the view's edge, so
// reports are sent; BM_FrameAllMoving: a whole world frame with the same motion.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/engine_kinds.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace {

using namespace jr;

/// Counts the visibility reports of its object.
class SightCounter : public Component {
 public:
  static inline long reports = 0;
  void onVisible() override { ++reports; }
  void onInvisible() override { ++reports; }
};

struct ManyRenderers {
  Registry registry;
  std::unique_ptr<World> world;
  std::vector<Renderer*> renderers;

  ManyRenderers() {
    register_engine_kinds(registry);
    registry.add<SightCounter>("SightCounter");
    world = std::make_unique<World>(registry);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    SceneObject& cam = world->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 20, -10});
    cam.transform().setEulerAngles({20, 0, 0});
    cam.addComponent<Camera>()->farClip = 150;
    for (int i = 0; i < 10000; ++i) {
      SceneObject& o = world->createObject("Box");
      o.transform().setPosition({static_cast<float>(i % 100 - 50) * 2.f, 0, static_cast<float>(i / 100) * 2.f});
      renderers.push_back(o.addComponent<Renderer>());
      o.addComponent<SightCounter>();
    }
    world->frame(1.f / 60.f);
  }

  void move(int frame) {
    const float dx = std::sin(static_cast<float>(frame) * 0.1f) * 0.5f;
    for (Renderer* r : renderers) {
      Vector3 p = r->transform().localPosition();
      p.x += dx;
      r->transform().setLocalPosition(p);
    }
  }
};

void BM_VisibilityStill(benchmark::State& state) {
  ManyRenderers m;
  RenderModel& model = m.world->system<RenderModel>();
  for (auto _ : state) model.afterLateFrame();
  long visible = 0;
  for (Renderer* r : m.renderers) visible += r->isVisible() ? 1 : 0;
  state.counters["renderers"] = static_cast<double>(m.renderers.size());
  state.counters["visible"] = static_cast<double>(visible);
}
BENCHMARK(BM_VisibilityStill)->Unit(benchmark::kMicrosecond);

void BM_VisibilityAllMoving(benchmark::State& state) {
  ManyRenderers m;
  RenderModel& model = m.world->system<RenderModel>();
  int frame = 0;
  SightCounter::reports = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.move(frame++);
    state.ResumeTiming();
    model.afterLateFrame();
  }
  state.counters["reports_per_pass"] = static_cast<double>(SightCounter::reports) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VisibilityAllMoving)->Unit(benchmark::kMicrosecond);

void BM_FrameAllMoving(benchmark::State& state) {
  ManyRenderers m;
  int frame = 0;
  for (auto _ : state) {
    m.move(frame++);
    m.world->frame(1.f / 60.f);
  }
}
BENCHMARK(BM_FrameAllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
