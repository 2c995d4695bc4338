#include "demo/demo_kinds.h"

#include "engine/world.h"

namespace jr::demo {

namespace {

/// Turns its object about the local y axis each physics step.
class DemoSpinner : public Component {
 public:
  float degreesPerSecond = 90;  ///< turning speed (degrees per second), set in the scene
  void onStep() override {
    Vector3 e = transform().localEulerAngles();
    e.y += degreesPerSecond * world().time().deltaTime();
    transform().setLocalEulerAngles(e);
  }
  static void reflect(KindBuilder<DemoSpinner>& k) { k.field("degreesPerSecond", &DemoSpinner::degreesPerSecond); }
};

/// Logs "tick N" every `interval` seconds of game time and loads the next scene after `ticks` ticks.
class DemoClock : public Component {
 public:
  float interval = 1;  ///< seconds between ticks (game time)
  int ticks = 3;       ///< ticks before the next scene of the build list loads (0: never)
  void onStart() override { startRoutine(run()); }
  Routine run() {
    for (int i = 1; ticks <= 0 || i <= ticks; ++i) {
      co_await waitSeconds(interval);
      log().write(object().scene().name + ": tick " + std::to_string(i));
    }
    const int next = world().activeScene().buildIndex + 1;
    if (next < static_cast<int>(world().buildList().size())) world().loadScene(next);
  }
  static void reflect(KindBuilder<DemoClock>& k) {
    k.field("interval", &DemoClock::interval);
    k.field("ticks", &DemoClock::ticks);
  }
};

}  // namespace

void registerDemoKinds(Registry& registry) {
  registry.add<DemoSpinner>("DemoSpinner");
  registry.add<DemoClock>("DemoClock");
}

}  // namespace jr::demo
