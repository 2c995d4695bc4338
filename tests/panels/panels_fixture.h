#pragma once
// Shared set-up of the channel-panel tests: a fresh world with every game kind registered and the
// presentation systems installed, a recording host that has every method (a test can take them
// away), and the process-wide statics of the panels, the channel music, the sensitive-word checker
// and the host folder reset before and after each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/host_bridge.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "support/test_world.h"

namespace jr {

namespace test {

/// Resets the statics of every class of the panels, viewer, channel-music and host code.
void resetChannelStatics();

/// Receives callbacks and messages in the tests: records "<method> <value>" for each call.
class CallbackProbe : public Component {
 public:
  std::vector<std::string> calls;
  void Reward(const std::string& value) { calls.push_back("Reward " + value); }
  void Ping() { calls.push_back("Ping"); }
  static void reflect(KindBuilder<CallbackProbe>& k) {
    k.method("Reward", &CallbackProbe::Reward);
    k.method("Ping", &CallbackProbe::Ping);
  }
};

/// A bridge whose calls fail with something that is no standard exception, as a native layer may
/// throw; every sender must still only learn that its call failed.
class OddlyFailingHost final : public HostBridge {
 public:
  struct NativeFault {};
  HostRef playerClass() override { return HostRef(this, 1); }
  HostRef currentActivity(const HostRef&) override { return HostRef(this, 2); }
  void callVoid(const HostRef&, const std::string&, const std::vector<std::string>&) override { throw NativeFault{}; }

 protected:
  void release(std::uint64_t, void*) override {}
};

struct PanelsTest : ::testing::Test {
  std::unique_ptr<TestWorld> tw;
  RecordingHost* host = nullptr;

  PanelsTest() { makeWorld(TestWorld::defaultConfig()); }
  ~PanelsTest() override {
    tw.reset();
    resetChannelStatics();
  }

  /// Replaces the world (and the host) with a fresh one built from `config`.
  void makeWorld(WorldConfig config);
  World& world() { return *tw->world; }
  Ui& ui() { return world().system<Ui>(); }
  const std::vector<std::string>& lines() { return world().log().lines(); }
  /// Runs frames of `dt` real seconds for `seconds` of real time.
  void run(double seconds, float dt = 0.1f) { world().runFor(seconds, dt); }
  /// Host methods called so far, in order.
  std::vector<std::string> hostCalls() const { return host->methodsCalled(); }
  /// Presses and releases the pointer on the middle of the object's rectangle (between frames).
  void tap(SceneObject& element);
  /// Presses the pointer on the middle of the object's rectangle and keeps it down.
  void press(SceneObject& element);
};

}  // namespace test
}  // namespace jr
