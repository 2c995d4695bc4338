// One physics step of our capsule character controller (its move plus one ground ray, as the
// player does it) against Bullet's own btKinematicCharacterController stepping the same capsule,
// side by side in this binary, on the same world: a floor, N static boxes (100 and 1,000), 4
// moving platforms, and one capsule walking a circle of radius 10 at 5 units/s, 10,000 steps of
// 0.02 s per iteration. Both sides move the platforms every step as well.
//
// Goals (medians per step): ours at most 0.4x of Bullet's controller with 100 boxes and at most
// 0.6x with 1,000 boxes. The summary at the end prints the figures and the ratios.
//
// Bullet's side is a btCollisionWorld with a btDbvtBroadphase and the ghost pair callback the
// controller needs; each step moves the kinematic platforms (updateSingleAabb), refreshes the
// broadphase pairs (computeOverlappingPairs, which the ghost object's pair cache relies on) and
// runs the controller's updateAction with gravity 9.8. (Bullet's controller settles its capsule
// 0.54 units lower than its shape says, partly inside the floor: see the height counter. It
// still walks the same circle; the radius counter shows both paths.)

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_kinds.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

using namespace jr;

constexpr int kSteps = 10000;
constexpr float kDt = 0.02f;
constexpr float kSpeed = 5.f;       // units per second along the circle
constexpr float kCircle = 10.f;     // radius of the walk
constexpr float kGravity = 9.8f;
constexpr int kRepetitions = 5;

// The world both sides build.
struct BoxSpec {
  Vector3 centre, size;
};
struct Layout {
  BoxSpec floor{{0, -0.5f, 0}, {200, 1, 200}};
  std::vector<BoxSpec> boxes;      // static
  std::vector<BoxSpec> platforms;  // moved every step
};

Layout makeLayout(int boxCount) {
  Layout l;
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> pos(-60.f, 60.f), size(0.5f, 2.f);
  while (static_cast<int>(l.boxes.size()) < boxCount) {
    const float x = pos(rng), z = pos(rng);
    const float r = std::sqrt(x * x + z * z);
    const Vector3 s{size(rng), size(rng), size(rng)};
    if (std::fabs(r - kCircle) < 3.f) continue;  // keep the walking ring clear
    l.boxes.push_back({{x, s.y * 0.5f, z}, s});
  }
  for (int i = 0; i < 4; ++i) {
    const float a = static_cast<float>(i) * kPi * 0.5f + 0.3f;
    l.platforms.push_back({{std::cos(a) * 18.f, 1.f, std::sin(a) * 18.f}, {3, 0.5f, 3}});
  }
  return l;
}

/// Where platform i is at step k: up and down by one unit, each at its own phase.
Vector3 platformAt(const BoxSpec& p, int i, long step) {
  const float t = static_cast<float>(step) * kDt;
  return p.centre + Vector3{0, std::sin(t * 1.5f + static_cast<float>(i)), 0};
}

/// The walking direction at step k (unit, tangent to the circle).
Vector3 headingAt(long step) {
  const float angle = static_cast<float>(step) * kDt * kSpeed / kCircle;
  return {-std::sin(angle), 0, std::cos(angle)};
}

// ---------------------------------------------------------------------------------------------
// Ours

struct OurSide {
  Registry registry;
  std::unique_ptr<World> world;
  std::vector<Transform*> platforms;
  std::vector<Vector3> platformBase;
  CharacterController* cc = nullptr;
  PhysicsWorld* physics = nullptr;
  float fallSpeed = 0;
  long step = 0;

  explicit OurSide(const Layout& l) {
    register_engine_physics_kinds(registry);
    world = std::make_unique<World>(registry);
    world->log().setSink([](std::string_view) {});
    auto add = [this](const char* name, const BoxSpec& b) -> Transform& {
      SceneObject& o = world->createObject(name);
      o.transform().setPosition(b.centre);
      o.addComponent<BoxCollider>()->setSize(b.size);
      return o.transform();
    };
    add("Floor", l.floor);
    for (const BoxSpec& b : l.boxes) add("Box", b);
    for (const BoxSpec& p : l.platforms) {
      Transform& t = add("Platform", p);
      t.object().setTag("Moving trap");
      platforms.push_back(&t);
      platformBase.push_back(p.centre);
    }
    SceneObject& player = world->createObject("Player");
    player.transform().setPosition({kCircle, 0.08f, 0});
    cc = player.addComponent<CharacterController>();
    physics = &world->system<PhysicsWorld>();
  }

  /// One physics step: the platforms move, then the player's ground probe and move.
  void runStep() {
    for (size_t i = 0; i < platforms.size(); ++i) {
      platforms[i]->setPosition(platformAt({platformBase[i], {}}, static_cast<int>(i), step));
    }
    Transform& t = cc->transform();
    const float half = cc->height() * 0.5f;
    Vector3 d = headingAt(step) * (kSpeed * kDt);
    const auto ground = physics->raycast(t.position() + t.up() * half, -t.up(), half + 2 * cc->skinWidth());
    if (ground) {
      fallSpeed = 0;
      if (ground->normal != Vector3::up()) d = projectOnPlane(d, ground->normal);
    } else {
      fallSpeed -= kGravity * kDt;
    }
    d.y += fallSpeed * kDt;
    cc->move(d);
    ++step;
  }
};

// ---------------------------------------------------------------------------------------------
// Bullet's controller

struct BulletSide {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btGhostPairCallback ghostCallback;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btCollisionObject*> platforms;
  std::vector<Vector3> platformBase;
  btCapsuleShape capsule{0.5f, 1.f};  // radius 0.5, 2 units from end to end
  btPairCachingGhostObject ghost;
  std::unique_ptr<btKinematicCharacterController> controller;
  long step = 0;

  explicit BulletSide(const Layout& l) {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
    auto add = [this](const BoxSpec& b, bool kinematic) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.centre.x, b.centre.y, b.centre.z)));
      if (kinematic) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(o));
      return objects.back().get();
    };
    add(l.floor, false);
    for (const BoxSpec& b : l.boxes) add(b, false);
    for (const BoxSpec& p : l.platforms) {
      platforms.push_back(add(p, true));
      platformBase.push_back(p.centre);
    }
    ghost.setCollisionShape(&capsule);
    ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kCircle, 1.0f, 0)));
    world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                             btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    controller = std::make_unique<btKinematicCharacterController>(&ghost, &capsule, 0.3f, btVector3(0, 1, 0));
    controller->setMaxSlope(btRadians(45.f));
    controller->setGravity(btVector3(0, -kGravity, 0));
    world.computeOverlappingPairs();
  }

  ~BulletSide() {
    world.removeCollisionObject(&ghost);
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void runStep() {
    for (size_t i = 0; i < platforms.size(); ++i) {
      const Vector3 p = platformAt({platformBase[i], {}}, static_cast<int>(i), step);
      platforms[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      world.updateSingleAabb(platforms[i]);
    }
    world.computeOverlappingPairs();
    const Vector3 d = headingAt(step) * (kSpeed * kDt);
    controller->setWalkDirection(btVector3(d.x, d.y, d.z));
    controller->updateAction(&world, kDt);
    ++step;
  }

  Vector3 position() const {
    const btVector3& p = ghost.getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
  }
};

// ---------------------------------------------------------------------------------------------

/// How far the walker strayed from its circle (both walk the same path when nothing blocks them).
void reportPath(benchmark::State& state, const Vector3& p) {
  state.counters["radius"] = std::sqrt(p.x * p.x + p.z * p.z);
  state.counters["height"] = p.y;
  state.counters["step"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_OurController(benchmark::State& state) {
  const Layout layout = makeLayout(static_cast<int>(state.range(0)));
  OurSide ours(layout);
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) ours.runStep();
  }
  reportPath(state, ours.cc->transform().position());
}

void BM_BulletController(benchmark::State& state) {
  const Layout layout = makeLayout(static_cast<int>(state.range(0)));
  BulletSide bullet(layout);
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) bullet.runStep();
  }
  reportPath(state, bullet.position() - Vector3{0, 1.f, 0});  // feet, like ours
}

BENCHMARK(BM_OurController)->Arg(100)->Arg(1000)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletController)->Arg(100)->Arg(1000)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// Console output plus the medians per step, kept for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        const double perIteration = run.GetAdjustedRealTime() * unitToMicros(run.time_unit);
        microsPerStep_[run.run_name.function_name + "/" + run.run_name.args] = perIteration / kSteps;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printSummary() const {
    std::printf("\nmedian time per step (move + ground ray for ours; updateAction for Bullet's controller)\n");
    for (const auto& [boxes, goal] : std::vector<std::pair<std::string, double>>{{"100", 0.4}, {"1000", 0.6}}) {
      const double ours = find("BM_OurController/" + boxes);
      const double bullet = find("BM_BulletController/" + boxes);
      if (ours <= 0 || bullet <= 0) continue;
      const double ratio = ours / bullet;
      std::printf("%5s boxes: ours %.2f us, Bullet's controller %.2f us, ratio %.3f (goal <= %.1f): %s\n",
                  boxes.c_str(), ours, bullet, ratio, goal, ratio <= goal ? "met" : "MISSED");
    }
  }

 private:
  static double unitToMicros(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-3;
      case benchmark::kMicrosecond:
        return 1.0;
      case benchmark::kMillisecond:
        return 1e3;
      case benchmark::kSecond:
        return 1e6;
    }
    return 1.0;
  }
  double find(const std::string& name) const {
    const auto it = microsPerStep_.find(name);
    return it == microsPerStep_.end() ? -1.0 : it->second;
  }

  std::map<std::string, double> microsPerStep_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}
