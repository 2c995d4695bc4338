// Timed routines and delayed calls: waits on both clocks, time scale 0, stopping.

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace jr {
namespace {

class Waiter : public Component {
 public:
  std::vector<std::string> events;
  // Appends its event only after the wait is over, so an entry in events marks the frame in which
  // the wait ended.
  Routine scaled(double s) {
    co_await waitSeconds(s);
    events.push_back("scaled");
  }
  Routine real(double s) {
    co_await waitRealSeconds(s);
    events.push_back("real");
  }
  // Never returns, so it ends only when something stops it. It records before it waits, which puts
  // "frame 0" in events during startRoutine itself.
  Routine frames() {
    for (int i = 0;; ++i) {
      events.push_back("frame " + std::to_string(i));
      co_await nextFrame();
    }
  }
  void Tick() { events.push_back("tick"); }
  // Registers Tick under the name that invokeLater and isInvoking use below.
  static void reflect(KindBuilder<Waiter>& k) { k.method("Tick", &Waiter::Tick); }
};

struct RoutineTest : ::testing::Test {
  test::TestWorld tw;
  Waiter* w = nullptr;
  // Runs one frame of 0.1 s before each test, so step counts include it: 5 steps of 0.02 s.
  RoutineTest() {
    tw.registry.add<Waiter>("Waiter");
    w = tw->createObject("w").addComponent<Waiter>();
    tw->frame(0.1f);
  }
};

TEST_F(RoutineTest, ScaledWaitsHoldAtTimeScaleZeroAndRealWaitsGoOn) {
  w->startRoutine(w->scaled(0.5));
  w->startRoutine(w->real(0.5));
  tw->time().setTimeScale(0);
  // Real time passes the 0.5 s wait halfway through, while scaled time gains nothing.
  tw->runFrames(10, 0.1f);  // one real second
  EXPECT_EQ(w->events, (std::vector<std::string>{"real"}));
  EXPECT_EQ(tw->time().stepCount(), 5u);  // only the first frame stepped (0.1 s of steps)
  tw->time().setTimeScale(1);
  // 5 frames of 0.1 s make up the 0.5 s that the scaled wait still needs in full.
  tw->runFrames(5, 0.1f);
  EXPECT_EQ(w->events, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, ARoutineRunsAtOnceUntilItsFirstWaitAndAZeroWaitLastsAFrame) {
  w->startRoutine(w->frames());
  EXPECT_EQ(w->events, (std::vector<std::string>{"frame 0"}));
  w->startRoutine(w->scaled(0));
  EXPECT_EQ(w->events.size(), 1u);
  // Both waits end in this frame, and the routines resume in the order they were started.
  tw->frame(0.1f);
  EXPECT_EQ(w->events, (std::vector<std::string>{"frame 0", "frame 1", "scaled"}));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesAndStartingOnAnInactiveObjectFails) {
  w->startRoutine(w->frames());
  w->startRoutine(w->scaled(1));
  EXPECT_EQ(w->routineCount(), 2u);
  w->object().setActive(false);
  EXPECT_EQ(w->routineCount(), 0u);
  // The refused routine's body must not run either: the final list holds a single "frame 0".
  EXPECT_FALSE(w->startRoutine(w->frames()));
  EXPECT_TRUE(tw->log().contains("Cannot start a routine on Waiter of \"w\": the object is not active"));
  w->object().setActive(true);
  // 2 s would outlast the stopped 1 s wait, so activating the object again does not revive its
  // routines.
  tw->runFrames(20, 0.1f);
  EXPECT_EQ(w->events, (std::vector<std::string>{"frame 0"}));
  EXPECT_EQ(tw->routines().liveCount(), 0u);
}

TEST_F(RoutineTest, StoppingOneRoutineLeavesTheOthers) {
  RoutineHandle a = w->startRoutine(w->scaled(0.2));
  w->startRoutine(w->real(0.2));
  w->stopRoutine(a);
  EXPECT_FALSE(w->isRunning(a));
  tw->runFrames(5, 0.1f);
  EXPECT_EQ(w->events, (std::vector<std::string>{"real"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirObject) {
  w->startRoutine(w->frames());
  tw->destroy(w->object());
  tw->frame(0.1f);
  EXPECT_EQ(tw->routines().liveCount(), 0u);
  tw->frame(0.1f);
}

TEST_F(RoutineTest, DelayedCallsRunInScaledTimeAndAreDroppedWithTheirComponent) {
  // Due at 0.25 s of scaled time: two frames reach 0.2 s, the third 0.3 s.
  w->invokeLater("Tick", 0.25f);
  tw->time().setTimeScale(0);
  tw->runFrames(5, 0.1f);
  EXPECT_TRUE(w->events.empty());
  tw->time().setTimeScale(1);
  tw->runFrames(2, 0.1f);
  EXPECT_TRUE(w->events.empty());
  tw->frame(0.1f);
  EXPECT_EQ(w->events, (std::vector<std::string>{"tick"}));

  w->invokeLater("Tick", 0.1f);
  EXPECT_TRUE(w->isInvoking("Tick"));
  // Destroys the component alone; the pending call goes with it while the object stays.
  tw->destroy(*w);
  tw->runFrames(3, 0.1f);
  EXPECT_TRUE(tw->findAll<Waiter>().empty());
}

}  // namespace
}  // namespace jr
