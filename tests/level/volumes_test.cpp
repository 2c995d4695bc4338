// Death zones, checkpoints and the finish: trigger volumes that act only on the player.

#include <gtest/gtest.h>

#include "engine/render.h"
#include "flow/level_manager.h"
#include "level/dead_script.h"
#include "level/level_fixture.h"
#include "level/terminal_script.h"
#include "player/player_controller.h"
#include "player/save_script.h"

namespace jr::test {
namespace {

struct VolumeTest : LevelTest {
  LevelRig rig;
  // The base constructor has already made the world, so the rig can be built here. A test that
  // calls makeWorld again must also refresh `rig`, whose pointers belong to the old world.
  VolumeTest() { rig = levelRig(); }

  SceneObject& deathZone(const std::string& name, Vector3 at, Vector3 size = {2, 1, 2}) {
    SceneObject& z = box(name, at, size, true);
    z.addComponent<Renderer>();
    z.addComponent<DeadScript>();
    return z;
  }
  SceneObject& checkpoint(const std::string& name, Vector3 at, Vector3 spot) {
    SceneObject& c = box(name, at, {2, 2, 2}, true);
    c.addComponent<Renderer>();
    SceneObject& s = world().createObject(name + "Spot", &c.transform());
    // The spot is given in world coordinates although it is a child: checkpoint B at x = 10 with
    // spot x = 10 is expected to store 10, not 20.
    s.transform().setPosition(spot);
    // The spot child exists before Reset() runs; nothing else here connects the script with it.
    c.addComponent<SaveScript>()->Reset();
    return c;
  }
};

TEST_F(VolumeTest, ADeathZoneIsHiddenAndReportsEveryPlayerEntry) {
  SceneObject& zone = deathZone("Pit", {0, -5, 0});
  SceneObject& player = playerBody({0, 5, 0});
  steps(1);
  EXPECT_FALSE(zone.getComponent<Renderer>()->enabled());
  // The log count is cumulative, so it must equal the number of the entry: 1 after the first, 2
  // after the second. The player is moved out at the end of each round, because only a new entry
  // is reported.
  for (int entry = 1; entry <= 2; ++entry) {
    place(player, {0, -5, 0});
    steps(1);
    EXPECT_EQ(log().count("玩家死亡"), entry);
    steps(3);  // staying inside reports nothing more
    EXPECT_EQ(log().count("玩家死亡"), entry);
    place(player, {0, 5, 0});
    steps(1);
  }
  EXPECT_TRUE(PlayerController::DontMove);
  EXPECT_TRUE(rig.relivePanel->activeSelf());
}

TEST_F(VolumeTest, ObjectsWithoutAPlayerControllerPassThroughZonesAndCheckpoints) {
  deathZone("Pit", {0, 0, 0});
  SceneObject& cp = checkpoint("CP", {0, 3, 0}, {7, 3, 0});
  SceneObject& crate = box("Crate", {0, 6, 0}, {0.5f, 0.5f, 0.5f});
  const Vector3 before = SaveScript::SavePoint;
  // The 0.25 steps are smaller than either volume, so the crate cannot jump over one: the
  // checkpoint spans y 2 to 4 and the pit -0.5 to 0.5. The last position is -2.75, below both.
  for (float y = 6; y > -3; y -= 0.25f) {  // falls through both volumes
    place(crate, {0, y, 0});
    steps(1);
  }
  EXPECT_EQ(log().count("玩家死亡"), 0);
  EXPECT_EQ(log().count("玩家进入记录点"), 0);
  EXPECT_EQ(SaveScript::SavePoint, before);
  EXPECT_TRUE(cp.getComponent<Renderer>()->enabled());
  EXPECT_FALSE(rig.relivePanel->activeSelf());
}

TEST_F(VolumeTest, TwoDeathZonesEnteredInOneStepReportTwice) {
  // The zones span x -1.5 to 0.5 and -0.5 to 1.5. They share -0.5 to 0.5, which holds the whole
  // player body at x = 0.
  deathZone("PitA", {-0.5f, 0, 0});
  deathZone("PitB", {0.5f, 0, 0});
  SceneObject& player = playerBody({0, 5, 0});
  steps(1);
  place(player, {0, 0, 0});  // inside both
  steps(1);
  EXPECT_EQ(log().count("玩家死亡"), 2);
  // One host call per report: the second death of the same step is not swallowed by the first.
  EXPECT_EQ(host->methodsCalled(), (std::vector<std::string>{"ShowADOnFinish", "ShowADOnFinish"}));
}

TEST_F(VolumeTest, EnteringCheckpointsABAReturnsTheRespawnPositionToA) {
  checkpoint("A", {0, 0, 0}, {0, 0.5f, 0});
  SceneObject& b = checkpoint("B", {10, 0, 0}, {10, 0.5f, 1});
  SceneObject& player = playerBody({0, 10, 0});
  // The third stop repeats the first, so a checkpoint that worked only once would leave the
  // position at B and fail the last round.
  const Vector3 stops[] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}};
  const Vector3 expected[] = {{0, 0.5f, 0}, {10, 0.5f, 1}, {0, 0.5f, 0}};
  for (int i = 0; i < 3; ++i) {
    place(player, stops[i]);
    steps(1);
    EXPECT_EQ(SaveScript::SavePoint, expected[i]) << "entry " << i;
    place(player, {0, 10, 0});
    steps(1);
  }
  EXPECT_EQ(log().count("玩家进入记录点"), 3);
  EXPECT_FALSE(b.getComponent<Renderer>()->enabled());  // a reached checkpoint is not drawn
}

TEST_F(VolumeTest, SaveEventRunsBeforeTheNewRespawnPositionIsStored) {
  SceneObject& cp = checkpoint("CP", {0, 0, 0}, {3, 1, 4});
  // A marker value that differs from the spot, so the listener can tell whether the new position
  // was already stored.
  SaveScript::SavePoint = {9, 9, 9};
  std::vector<Vector3> seen;
  // Starts as true so that the check below also fails if the listener never runs.
  bool loggedYet = true;
  cp.getComponent<SaveScript>()->SaveEvent.addListener([&] {
    seen.push_back(SaveScript::SavePoint);
    loggedYet = log().contains("玩家进入记录点");
  });
  SceneObject& player = playerBody({0, 10, 0});
  steps(1);
  place(player, {0, 0, 0});
  steps(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Vector3{9, 9, 9}));
  EXPECT_FALSE(loggedYet);
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{3, 1, 4}));
}

// ---- Finish ---------------------------------------------------------------------------------

struct FinishTest : VolumeTest {
  TerminalScript* finish = nullptr;
  SceneObject* finishObject = nullptr;
  std::vector<std::pair<int, double>> fired;  // (link, scaled time)

  void build(const std::vector<float>& delays, int eventType = 0) {
    finishObject = &box("Finish", {0, 0, 20}, {2, 2, 2}, true);
    finish = finishObject->addComponent<TerminalScript>();
    finish->eventType = eventType;
    // The list gets its full size first, so each link is filled in and given its listener at its
    // final place. The listener copies `i`, which makes `fired` show which link ran.
    finish->_levelComplate.resize(delays.size());
    for (size_t i = 0; i < delays.size(); ++i) {
      finish->_levelComplate[i].DelayTime = delays[i];
      finish->_levelComplate[i]._eventList.addListener([this, i] {
        fired.emplace_back(static_cast<int>(i), world().time().time());
      });
    }
  }
  /// Puts the player into the finish and returns the scaled time of that step.
  double enter(SceneObject& player) {
    place(player, {0, 0, 20});
    steps(1);
    return world().time().time();
  }
  // The log belongs to the world, so this stays true until makeWorld replaces it.
  bool completed() { return log().contains("游戏结束"); }
};

TEST_F(FinishTest, RunsTheChainLinkAfterLinkAndThenCompletesTheLevel) {
  build({0.5f, 1.f, 0.1f});
  int raised = 0;
  TerminalScript::LevelComplate.subscribe(this, [&] { ++raised; });
  SceneObject& player = playerBody({0, 0, 0});
  steps(1);
  const double t0 = enter(player);
  EXPECT_TRUE(log().contains("游戏胜利"));
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(finishObject->getComponent<Collider>()->enabled());

  double completedAt = -1;
  // 120 frames are 2.4 s, enough for the 1.6 s of waits. If the level never completes, completedAt
  // stays -1 and the comparison below fails.
  for (int i = 0; i < 120 && completedAt < 0; ++i) {
    steps(1);
    if (completed()) completedAt = world().time().time();
  }
  ASSERT_EQ(fired.size(), 3u);
  // Running sums of the delays: 0.5, then 0.5 + 1, then 1.5 + 0.1, because each wait starts when
  // the link before it has fired.
  const double expected[] = {0.5, 1.5, 1.6};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fired[static_cast<size_t>(i)].first, i);
    // Each wait ends on the first frame at or after its time (frames of one step).
    EXPECT_GE(fired[static_cast<size_t>(i)].second - t0, expected[i] - 1e-6) << i;
    // Each wait may overshoot by up to one frame and the overshoots add up, so link 0 must fire
    // before 0.52 s and link 2 before 1.66 s.
    EXPECT_LT(fired[static_cast<size_t>(i)].second - t0, expected[i] + kStep * (i + 1) + 1e-6) << i;
  }
  // Exact equality holds because both values are the clock reading of the same frame.
  EXPECT_EQ(completedAt, fired[2].second);  // at once after the third link
  EXPECT_EQ(finish->eventType, 3);
  // The listener refers to the local counter, so it is removed before that variable goes out of
  // scope.
  TerminalScript::LevelComplate.unsubscribe(this);
}

TEST_F(FinishTest, FiresOnceAndOnlyForThePlayer) {
  build({0.1f});
  SceneObject& crate = box("Crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  SceneObject& player = playerBody({5, 0, 0});
  steps(1);
  place(crate, {0, 0, 20});
  // Five frames last as long as the link's 0.1 s delay, and the crate still must not have started
  // anything.
  steps(5);
  EXPECT_FALSE(log().contains("游戏胜利"));
  EXPECT_TRUE(finishObject->getComponent<Collider>()->enabled());
  enter(player);
  steps(20);
  place(player, {5, 0, 0});
  steps(1);
  enter(player);  // the collider is off: a second entry does nothing
  steps(20);
  EXPECT_EQ(log().count("游戏胜利"), 1);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(log().count("游戏结束"), 1);
}

TEST_F(FinishTest, ADesignerStartIndexRunsOnlyTheRestOfTheChain) {
  // Links 0 and 1 are skipped. The other two need about 0.2 s, well within the 30 frames (0.6 s)
  // run below.
  build({0.1f, 0.1f, 0.1f, 0.1f}, 2);
  SceneObject& player = playerBody({0, 0, 0});
  steps(1);
  enter(player);
  steps(30);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].first, 2);
  EXPECT_EQ(fired[1].first, 3);
  EXPECT_TRUE(completed());
}

TEST_F(FinishTest, AnEmptyChainCompletesTheLevelAtTheEntry) {
  for (int eventType : {0, 3}) {  // an empty chain, or a start at the end of a chain of three
    SCOPED_TRACE(eventType);
    makeWorld(TestWorld::defaultConfig());
    rig = levelRig();
    // `fired` belongs to the fixture and survives makeWorld, unlike the log, so each round clears
    // it.
    fired.clear();
    build(eventType == 0 ? std::vector<float>{} : std::vector<float>{0.1f, 0.1f, 0.1f}, eventType);
    SceneObject& player = playerBody({0, 0, 0});
    steps(1);
    enter(player);
    EXPECT_TRUE(log().contains("游戏胜利"));
    // No frame runs after the entry step, so the level must have completed within that step.
    EXPECT_TRUE(completed());
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(rig.success->activeSelf());
  }
}

TEST_F(FinishTest, AStartIndexOutsideTheChainDoesNothingMore) {
  // One index past the end and one below zero, for a chain of two. Unlike a start equal to the
  // chain's length, which completes the level, these still log the victory and switch the collider
  // off, but no link fires and the index stays as it was.
  for (int eventType : {5, -1}) {
    SCOPED_TRACE(eventType);
    makeWorld(TestWorld::defaultConfig());
    rig = levelRig();
    fired.clear();
    build({0.1f, 0.1f}, eventType);
    SceneObject& player = playerBody({0, 0, 0});
    steps(1);
    enter(player);
    steps(30);
    EXPECT_TRUE(log().contains("游戏胜利"));
    EXPECT_FALSE(finishObject->getComponent<Collider>()->enabled());
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(completed());
    EXPECT_EQ(finish->eventType, eventType);
  }
}

TEST_F(FinishTest, ATimeScaleOfZeroHoldsTheChain) {
  build({0.2f});
  SceneObject& player = playerBody({0, 0, 0});
  steps(1);
  enter(player);
  world().time().setTimeScale(0);
  // 100 frames would be 2 s at normal speed, ten times the delay, so only the stopped scaled clock
  // can hold the link back.
  steps(100);
  EXPECT_TRUE(fired.empty());
  world().time().setTimeScale(1);
  // 12 frames give 0.24 s of scaled time, just over the 0.2 s delay.
  steps(12);
  EXPECT_EQ(fired.size(), 1u);
}

}  // namespace
}  // namespace jr::test
