// End-to-end checks of the level flow, headless, with the real player on the engine's physics and
// the desktop host simulator answering the host calls. The scenes are tests/e2e/level_flow/*.json,
// copied into a temporary asset folder with their own build list; every button is pressed with
// the pointer, through the UI's pointer dispatch.

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "flow/level_manager.h"
#include "host/simulated_host.h"
#include "level/level_fixture.h"
#include "player/player_controller.h"
#include "player/save_script.h"
#include "support/test_world.h"

namespace jr::test {
namespace {

struct FlowEndToEnd : LevelTest {
  Input* input = nullptr;

  /// A world on the test scenes with the simulator as its host; videos reward when `rewards`.
  void start(bool rewards = true) {
    const std::filesystem::path scenes = std::filesystem::path(JR_E2E_DIR) / "level_flow";
    for (const char* f : {"home", "pit_level", "goal_level", "last_level"}) {
      dir.write(std::string("scenes/") + f + ".json", readText(scenes / (std::string(f) + ".json")));
    }
    dir.write("build.json", R"({"scenes": [
      {"name": "Home", "file": "scenes/home.json"}, {"name": "PitLevel", "file": "scenes/pit_level.json"},
      {"name": "GoalLevel", "file": "scenes/goal_level.json"}, {"name": "LastLevel", "file": "scenes/last_level.json"}]})");
    std::string hostConfig = readText(assetDir() / "host.json");
    if (!rewards) {
      const std::string on = "\"rewards\": true";
      ASSERT_NE(hostConfig.find(on), std::string::npos);
      hostConfig.replace(hostConfig.find(on), on.size(), "\"rewards\": false");
    }
    dir.write("host.json", hostConfig);
    WorldConfig c = TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    makeWorld(c);
    host = nullptr;  // replaced by the simulator
    ASSERT_TRUE(installSimulatedHost(world(), dir.path() / "host.json"));
    input = &world().system<Input>();
  }
  void load(int index) {
    ASSERT_TRUE(world().loadScene(index));
    steps(1);
  }
  SceneObject& object(const std::string& path) {
    SceneObject* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  /// Presses and releases the pointer on the middle of an active UI element (two frames; a scene
  /// load the click asks for switches in at the start of the next frame).
  void press(const std::string& path) {
    SceneObject* o = world().find(path);
    ASSERT_TRUE(o && o->rect()) << "no active UI element " << path;
    const Rect r = world().system<Ui>().screenRect(*o->rect());
    input->movePointer(r.center());
    input->setMouseButton(0, true);
    steps(1);
    input->setMouseButton(0, false);
    steps(1);
  }
  /// Runs frames until `line` has been logged `count` times; false after `seconds` without it.
  bool runUntil(const std::string& line, int count = 1, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (log().count(line) >= count) return true;
      steps(1);
    }
    return log().count(line) >= count;
  }
  std::string reviveLabel() { return object("Canvas/RelivePanel/ReliveBtn/Label").getComponent<Text>()->text(); }
  bool reviveOpen() { return world().find("Canvas/RelivePanel") != nullptr; }
  /// Walks forward into the pit until the player has died `deaths` times in all.
  void dieInThePit(int deaths) {
    input->setAxis("Vertical", 1);
    ASSERT_TRUE(runUntil("玩家死亡", deaths)) << "no death number " << deaths;
    input->setAxis("Vertical", 0);
  }
  Vector3 playerPosition() { return PlayerController::instance->transform().position(); }
};

TEST_F(FlowEndToEnd, DieReviveFreeAtTheCheckpointDieThreeTimesMoreAndRestart) {
  start();
  load(1);
  dieInThePit(1);
  EXPECT_EQ(log().count("玩家进入记录点"), 1);
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{0, 0, 6.5f}));
  EXPECT_TRUE(log().contains("host: ShowADOnFinish()"));
  EXPECT_TRUE(reviveOpen());
  EXPECT_EQ(reviveLabel(), "免费复活(3)");
  EXPECT_LT(playerPosition().y, -3.f);  // frozen where it died

  press("Canvas/RelivePanel/ReliveBtn");
  EXPECT_TRUE(log().contains("玩家重生"));
  EXPECT_TRUE(log().contains("重载到坐标(0.0, 0.0, 6.5)"));
  EXPECT_FALSE(reviveOpen());
  steps(15);
  EXPECT_FALSE(PlayerController::DontMove);
  EXPECT_NEAR(playerPosition().z, 6.5f, 1e-3f);
  EXPECT_NEAR(playerPosition().y, 0.f, 0.1f);

  const char* labels[] = {"免费复活(2)", "免费复活(1)", "重新开始"};
  for (int i = 0; i < 3; ++i) {
    dieInThePit(2 + i);
    EXPECT_EQ(reviveLabel(), labels[i]);
    const std::uint64_t scene = world().activeScene().id;
    press("Canvas/RelivePanel/ReliveBtn");
    if (i < 2) {
      EXPECT_EQ(log().count("玩家重生"), 2 + i);
      steps(15);
      EXPECT_NEAR(playerPosition().z, 6.5f, 1e-3f);
    } else {
      EXPECT_TRUE(log().contains("重新加载场景：PitLevel"));
      steps(1);
      EXPECT_NE(world().activeScene().id, scene);
    }
  }
  EXPECT_EQ(log().count("玩家重生"), 3);
  EXPECT_EQ(world().activeScene().name, "PitLevel");
  EXPECT_FALSE(reviveOpen());
  EXPECT_NEAR(playerPosition().z, 0.f, 1e-3f);  // the level starts again from its start
  dieInThePit(5);
  EXPECT_EQ(reviveLabel(), "免费复活(3)");
}

TEST_F(FlowEndToEnd, DieAndReviveByVideoKeepingTheFreeRevivals) {
  start();
  load(1);
  for (int video = 1; video <= 2; ++video) {
    dieInThePit(video);
    EXPECT_EQ(reviveLabel(), "免费复活(3)");
    press("Canvas/RelivePanel/VideoBtn");
    EXPECT_EQ(log().count("host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")"), video);
    world().runFor(1.5, kStep);  // the video plays for two real seconds
    EXPECT_TRUE(reviveOpen());
    EXPECT_TRUE(PlayerController::DontMove);
    ASSERT_TRUE(runUntil("玩家重生", video, 1.0));
    EXPECT_FALSE(reviveOpen());
    steps(15);
    EXPECT_NEAR(playerPosition().z, 6.5f, 1e-3f);
  }
  EXPECT_TRUE(log().contains("激励管理器已就绪"));
  dieInThePit(3);
  EXPECT_EQ(reviveLabel(), "免费复活(3)");
}

TEST_F(FlowEndToEnd, AVideoThatNeverRewardsLeavesThePanelOpenWithItsButtonsWorking) {
  start(false);
  load(1);
  dieInThePit(1);
  press("Canvas/RelivePanel/VideoBtn");
  ASSERT_TRUE(runUntil("host: video closed without a reward", 1, 5));
  world().runFor(3, kStep);
  EXPECT_TRUE(reviveOpen());
  EXPECT_TRUE(PlayerController::DontMove);
  EXPECT_FALSE(log().contains("玩家重生"));

  press("Canvas/RelivePanel/ReliveBtn");  // the free button still works
  EXPECT_EQ(log().count("玩家重生"), 1);
  steps(15);
  dieInThePit(2);
  EXPECT_EQ(reviveLabel(), "免费复活(2)");
  press("Canvas/RelivePanel/VideoBtn");
  world().runFor(3, kStep);
  press("Canvas/RelivePanel/HomeBtn");  // and so does the home button
  EXPECT_TRUE(log().contains("返回主页"));
  steps(1);
  EXPECT_EQ(world().activeScene().name, "Home");
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 0);
}

TEST_F(FlowEndToEnd, ReachTheFinishSeeTheSuccessScreenAndGoToTheNextLevel) {
  start();
  LevelManager::setHasPassedTutorial(world(), true);
  LevelManager::setEnteredLevel(world(), 2);
  load(2);
  input->setAxis("Vertical", 1);
  ASSERT_TRUE(runUntil("游戏胜利", 1, 5));
  const double reached = world().time().time();
  input->setAxis("Vertical", 0);
  ASSERT_TRUE(runUntil("移动向:(0,4,14)", 1, 1));
  EXPECT_NEAR(world().time().time() - reached, 0.5, 0.05);
  ASSERT_TRUE(runUntil("游戏结束", 1, 1));
  EXPECT_NEAR(world().time().time() - reached, 0.8, 0.05);
  EXPECT_NE(world().find("Effect"), nullptr);  // the second link showed the effect
  EXPECT_TRUE(PlayerController::DontMove);
  EXPECT_TRUE(PlayerController::instance->_ani->isInState("待机"));
  EXPECT_NE(world().find("Canvas/Success"), nullptr);
  EXPECT_FALSE(LevelManager::levelisLocked(world(), 3));  // the entered level was 2

  ASSERT_TRUE(runUntil("host: ShowADOnAnyWhere()", 1, 1));
  steps(30);
  const float panel = object("Canvas/Success/Panel").transform().localScale().x;
  const float words = object("Canvas/Success/Words").transform().localScale().x;
  EXPECT_GT(panel, 0.9f);
  EXPECT_GT(words, 0.9f);
  EXPECT_NEAR(object("Gate").transform().position().y, 4.f, 1e-4f);  // the gate opened

  press("Canvas/Success/NextBtn");
  EXPECT_TRUE(log().contains("前往下一关"));
  steps(1);
  EXPECT_EQ(world().activeScene().name, "LastLevel");
  EXPECT_EQ(world().activeScene().buildIndex, 3);
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 3);
  EXPECT_FALSE(PlayerController::DontMove);  // the new level's player starts free
}

TEST_F(FlowEndToEnd, ChooseALevelInTheLevelSelect) {
  start();
  load(0);
  EXPECT_EQ(world().find("HomeCanvas/Select"), nullptr);
  press("HomeCanvas/StartBtn");
  EXPECT_TRUE(log().contains("host: ShowADOnStart()"));
  ASSERT_NE(world().find("HomeCanvas/Select"), nullptr);
  EXPECT_TRUE(object("HomeCanvas/Select/L1").getComponent<Button>()->interactable());
  EXPECT_FALSE(object("HomeCanvas/Select/L2").getComponent<Button>()->interactable());
  EXPECT_EQ(world().find("HomeCanvas/Select/L2/Num"), nullptr);
  EXPECT_NE(world().find("HomeCanvas/Select/L2/Lock"), nullptr);

  press("HomeCanvas/Select/L2");  // locked: nothing happens
  steps(1);
  EXPECT_EQ(world().activeScene().name, "Home");
  press("HomeCanvas/Select/L1");
  steps(1);
  EXPECT_EQ(world().activeScene().name, "PitLevel");
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 1);

  // Level 3 unlocked out of order: reachable from the next showing, level 2 still locked.
  LevelManager::UnLockLevel(world(), 3);
  load(0);
  press("HomeCanvas/StartBtn");
  EXPECT_FALSE(object("HomeCanvas/Select/L2").getComponent<Button>()->interactable());
  press("HomeCanvas/Select/L3");
  steps(1);
  EXPECT_EQ(world().activeScene().name, "LastLevel");
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 3);
}

}  // namespace
}  // namespace jr::test
