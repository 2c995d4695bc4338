// The player's cost in a level: one physics step of a scene with the player walking a circle,
// 4 moving traps and 100 static boxes, run through the engine's frame loop (a frame of 0.02 s is
// exactly one physics step). Goal: under 10 µs per step. The same scene without the player is the
// second figure, so the player's own share (its move and its ground ray) can be read off.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench_course.h"
#include "engine/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "level/move_trap.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"

namespace jr {

namespace {

constexpr float kStep = 0.02f;

struct Level {
  Registry registry;
  std::unique_ptr<World> world;
  PlayerController* player = nullptr;

  explicit Level(bool withPlayer) {
    registerGameKinds(registry);
    WorldConfig config;
    config.captureLog = false;
    world = std::make_unique<World>(registry, config);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    World& w = *world;

    bench::buildCourse(w);
    if (withPlayer) {
      SceneObject& rig = w.createObject("Rig");
      SceneObject& pivot = w.createObject("Pivot", &rig.transform());
      SceneObject& cam = w.createObject("Main Camera", &pivot.transform());
      cam.setTag("MainCamera");
      cam.addComponent<Camera>();
      rig.addComponent<CameraController>();
      SceneObject& p = w.createObject("Player");
      p.transform().setPosition({4, 0.08f, 0});
      p.addComponent<CharacterController>();
      auto* animator = p.addComponent<Animator>();
      player = p.addComponent<PlayerController>();
      player->_ani = animator;
    }
    for (int i = 0; i < 10; ++i) step(i);
  }
  /// One frame of one physics step; the player steers along a circle of radius 4 (5 units/s).
  void step(long i) {
    if (player) {
      const float a = static_cast<float>(i) * kStep * 5.f / 4.f;
      player->InputBtJoy({-std::sin(a), std::cos(a)});
    }
    world->frame(kStep);
  }
};

void runLevel(benchmark::State& state, bool withPlayer) {
  Level level(withPlayer);
  long i = 10;
  for (auto _ : state) level.step(i++);
  if (level.player) {
    const Vector3 p = level.player->transform().position();
    state.counters["grounded"] = level.player->PlayerOnTheGrounded ? 1 : 0;
    state.counters["radius"] = std::sqrt(p.x * p.x + p.z * p.z);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PhysicsStepWithPlayer(benchmark::State& state) { runLevel(state, true); }
void BM_PhysicsStepWithoutPlayer(benchmark::State& state) { runLevel(state, false); }
BENCHMARK(BM_PhysicsStepWithPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepWithoutPlayer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jr

BENCHMARK_MAIN();
