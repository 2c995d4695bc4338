// The cost of a level's mechanisms: one physics step of a level with the player walking a circle,
// its level manager (revive panel and success screen), 4 moving traps, 10 death zones, 5
// checkpoints, 4 conveyor belts, 10 rotators and 100 static boxes, run through the engine's frame
// loop (a frame of 0.02 s is exactly one physics step). Goal: under 15 µs per step.
//
// Figures:
//   BM_LevelStep/0  the checkpoints and belts stand on the floor, as a designer places them;
//   BM_LevelStep/1  the same volumes hover 0.2 above the floor (clear of its bounds), so no
//                   trigger is tested against the floor in every step;
//   BM_LevelStepWithoutVolumesAndRotators  the level without the death zones, checkpoints, belts
//                   and rotators, to read their share off.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench_course.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "flow/level_manager.h"
#include "game/game_kinds.h"
#include "level/belt.h"
#include "level/dead_script.h"
#include "level/move_trap.h"
#include "level/rolling.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"
#include "player/save_script.h"

namespace jr {

namespace {

constexpr float kStep = 0.02f;
constexpr float kCircle = 4.f;  // radius of the player's walk around the origin

struct Level {
  Registry registry;
  std::unique_ptr<World> world;
  PlayerController* player = nullptr;
  int checkpointEntries = 0;

  Level(bool withMechanisms, bool clearOfTheFloor) {
    const float lift = clearOfTheFloor ? 0.2f : 0.f;
    registerGameKinds(registry);
    WorldConfig config;
    config.captureLog = false;
    world = std::make_unique<World>(registry, config);
    world->log().setSink([](std::string_view line) { benchmark::DoNotOptimize(line.data()); });
    installPresentationSystems(*world);
    World& w = *world;

    bench::buildCourse(w);
    levelManager(w);
    if (withMechanisms) {
      // 10 death zones under the floor (nothing falls in while measuring).
      for (int i = 0; i < 10; ++i) {
        SceneObject& z = volume(w, "Pit" + std::to_string(i), {-40.f + 8.f * static_cast<float>(i), -10, 0}, {6, 2, 6});
        z.addComponent<Renderer>();
        z.addComponent<DeadScript>();
      }
      // 5 checkpoints across the walk: the player passes through them, one entry at a time.
      for (int i = 0; i < 5; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / 5.f;
        SceneObject& c = volume(w, "Checkpoint" + std::to_string(i), {kCircle * std::cos(a), 1 + lift, kCircle * std::sin(a)},
                                {1, 2, 1});
        c.addComponent<Renderer>();
        SceneObject& spot = w.createObject("Spot", &c.transform());
        spot.transform().setLocalPosition({0, -1, 0});
        auto* save = c.addComponent<SaveScript>();
        save->Reset();
        save->SaveEvent.addListener([this] { ++checkpointEntries; });
      }
      // 4 belts: one slow belt the walk crosses, three elsewhere.
      for (int i = 0; i < 4; ++i) {
        const Vector3 at = i == 0 ? Vector3{0, 0.5f + lift, kCircle} : Vector3{-20.f, 0.5f + lift, -12.f + 8.f * static_cast<float>(i)};
        volume(w, "Belt" + std::to_string(i), at, {2, 1, 2}).addComponent<Belt>()->MoveSpeed = i == 0 ? 0.2f : 2.f;
      }
      // 10 rotators: spinning obstacles with solid colliders.
      for (int i = 0; i < 10; ++i) {
        SceneObject& spinner = w.createObject("Spinner" + std::to_string(i));
        spinner.transform().setPosition({-4.f + 1.5f * static_cast<float>(i), 1, 20});
        spinner.addComponent<BoxCollider>()->setSize({1.2f, 0.3f, 0.3f});
        spinner.addComponent<Renderer>();
        auto* r = spinner.addComponent<Rolling>();
        r->Reset();
        r->RollingSpeed = 90;
      }
    }
    SceneObject& rig = w.createObject("Rig");
    SceneObject& pivot = w.createObject("Pivot", &rig.transform());
    SceneObject& cam = w.createObject("Main Camera", &pivot.transform());
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    rig.addComponent<CameraController>();
    SceneObject& p = w.createObject("Player");
    p.transform().setPosition({kCircle, 0.08f, 0});
    p.addComponent<CharacterController>();
    auto* animator = p.addComponent<Animator>();
    player = p.addComponent<PlayerController>();
    player->_ani = animator;
    for (int i = 0; i < 10; ++i) step(i);
  }
  static SceneObject& volume(World& w, const std::string& name, Vector3 at, Vector3 size) {
    SceneObject& o = w.createObject(name);
    o.transform().setPosition(at);
    auto* c = o.addComponent<BoxCollider>();
    c->setSize(size);
    c->isTrigger = true;
    return o;
  }
  /// The level manager with its canvas: revive panel (button, label) and inactive success screen.
  static void levelManager(World& w) {
    SceneObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& panel = w.createObject("RelivePanel", &canvas.transform());
    panel.addRect();
    SceneObject& button = w.createObject("ReliveBtn", &panel.transform());
    auto* btn = button.addComponent<Button>();
    SceneObject& label = w.createObject("Label", &button.transform());
    auto* text = label.addComponent<Text>();
    SceneObject& success = w.createObject("Success", &canvas.transform());
    success.addRect();
    SceneObject& successPanel = w.createObject("Panel", &success.transform());
    successPanel.addRect();
    SceneObject& successText = w.createObject("Words", &success.transform());
    successText.addRect();
    success.setActive(false);
    SceneObject& o = w.createObject("LevelManager");
    o.setActive(false);
    auto* m = o.addComponent<LevelManager>();
    m->RelivePanel = &panel;
    m->ReliveText = text;
    m->ReliveBtn = btn;
    m->SuccessObj = &success;
    m->SuccessPanel = &successPanel.transform();
    m->SuccessText = &successText.transform();
    m->AniTime = 0.5f;
    o.setActive(true);
  }
  /// One frame of one physics step; the player steers along the circle (5 units/s).
  void step(long i) {
    const float a = static_cast<float>(i) * kStep * 5.f / kCircle;
    player->InputBtJoy({-std::sin(a), std::cos(a)});
    world->frame(kStep);
  }
};

void runLevel(benchmark::State& state, bool withMechanisms, bool clearOfTheFloor) {
  Level level(withMechanisms, clearOfTheFloor);
  long i = 10;
  for (auto _ : state) level.step(i++);
  const Vector3 p = level.player->transform().position();
  state.counters["grounded"] = level.player->PlayerOnTheGrounded ? 1 : 0;
  state.counters["radius"] = std::sqrt(p.x * p.x + p.z * p.z);
  state.counters["height"] = p.y;
  state.counters["checkpoints"] = level.checkpointEntries;
  state.counters["colliders"] = static_cast<double>(level.world->system<PhysicsWorld>().colliderCount());
  state.SetItemsProcessed(state.iterations());
}

void BM_LevelStep(benchmark::State& state) { runLevel(state, true, state.range(0) != 0); }
void BM_LevelStepWithoutVolumesAndRotators(benchmark::State& state) { runLevel(state, false, false); }
BENCHMARK(BM_LevelStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelStepWithoutVolumesAndRotators)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jr

BENCHMARK_MAIN();
