// The level manager: death and revive offer, revivals, reloading, completion with the progress
// rule and the success animation, leaving the level, and the small handlers.

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/ui/text.h"
#include "flow/level_manager.h"
#include "level/level_fixture.h"
#include "player/click_event.h"
#include "player/player_controller.h"
#include "player/save_script.h"

namespace jr::test {
namespace {

/// A stand-in player for the level scene files: a solid box with a switched-off PlayerController
/// (it respawns through the real respawn move, but neither walks nor falls).
const char* kPlayerObject =
    R"({"name": "Player", "position": [1, 0, 2], "components": [{"kind": "BoxCollider"},
        {"kind": "PlayerController", "enabled": false}]})";

// Fixture for tests that drive the manager directly. `rig` points into the scene that is loaded
// now, so a test that changes the scene has to call findRig() again before it uses the rig.
struct LevelManagerTest : LevelTest {
  LevelRig rig;
  std::string label() const { return rig.reliveText->text(); }
  /// Answers every "ShowVideo" call with the host message the video's end would bring.
  void rewardVideos() {
    // The answer is posted, not delivered inside the call, so the reward reaches the game with the
    // next frame. The three arguments of "ShowVideo" go back unchanged and in the same order; at()
    // throws if the game passes fewer.
    host->onCall([this](const RecordingHost::Call& c) {
      if (c.method == "ShowVideo") world().hostMessages().post(c.args.at(0), c.args.at(1), c.args.at(2));
    });
  }
  /// A build list of one level with `chance` free revivals, loaded.
  void loadLevel(int chance) {
    // The success time of 0 keeps the animation out of these tests. The player object is there
    // because a revival needs something to move.
    makeWorldWithScenes({{"Level1", levelSceneObjects(chance, 0.f, kPlayerObject)}});
    // A failed ASSERT here leaves this helper but not the test that called it. The step after it
    // lets the requested scene come up before findRig() looks for its objects.
    ASSERT_TRUE(world().loadScene(0));
    steps(1);
    rig = findRig();
    ASSERT_NE(rig.manager, nullptr);
  }
};

TEST_F(LevelManagerTest, CreationMakesTheInstanceAndHidesTheRevivePanel) {
  rig = levelRig();
  EXPECT_EQ(LevelManager::instance.get(), rig.manager);
  EXPECT_FALSE(rig.relivePanel->activeSelf());
  LevelRig second = levelRig();  // the manager created last wins
  EXPECT_EQ(LevelManager::instance.get(), second.manager);
}

TEST_F(LevelManagerTest, DeathLogsAsksForTheAdvertisementFreezesLabelsAndShowsThePanel) {
  rig = levelRig();
  // Both flags start with the value the test must not end with, so a "ShowADOnFinish" that never
  // comes fails the checks too.
  bool loggedBeforeCall = false, frozenAtCall = true;
  host->onCall([&](const RecordingHost::Call& c) {
    if (c.method != "ShowADOnFinish") return;
    loggedBeforeCall = log().contains("玩家死亡");
    frozenAtCall = PlayerController::DontMove;
  });
  rig.manager->Dead();
  EXPECT_TRUE(loggedBeforeCall);
  EXPECT_FALSE(frozenAtCall);  // the host is asked before the freeze
  EXPECT_TRUE(PlayerController::DontMove);
  EXPECT_EQ(label(), "免费复活(3)");
  EXPECT_TRUE(rig.relivePanel->activeSelf());
  // The whole list is compared, so a second request or another host call during the death would
  // show up here.
  EXPECT_EQ(host->methodsCalled(), std::vector<std::string>{"ShowADOnFinish"});
}

TEST_F(LevelManagerTest, FreeRevivalsCountDownToRestartAndTheReloadedSceneCountsAgain) {
  loadLevel(3);
  // Indexed by the number of deaths so far. Dead() writes the label from the chances left and
  // spends none; ReliveWithoutAD() takes one: 3, 2, 1, then the restart text.
  const char* labels[] = {"免费复活(3)", "免费复活(2)", "免费复活(1)", "重新开始"};
  for (int death = 0; death < 3; ++death) {
    rig.manager->Dead();
    EXPECT_EQ(label(), labels[death]);
    rig.manager->ReliveWithoutAD();
    EXPECT_EQ(log().count("玩家重生"), death + 1);
    EXPECT_FALSE(rig.relivePanel->activeSelf());
    // The respawn must run to its end before the next death, otherwise the freeze checked below
    // would still be on.
    steps(15);  // the respawn move: 0.1 s, teleport, 0.1 s
    EXPECT_FALSE(PlayerController::DontMove);
  }
  rig.manager->Dead();
  EXPECT_EQ(label(), labels[3]);
  // The reloaded scene has the same name, so the id is what tells a reload from staying in the old
  // scene.
  const std::uint64_t sceneBefore = world().activeScene().id;
  rig.manager->ReliveWithoutAD();  // no chance left: the level starts again, by name
  EXPECT_TRUE(log().contains("重新加载场景：Level1"));
  // A restart does not count as a revival, and the count stops at 0 instead of going to -1. The
  // old manager can still be read here because the load takes effect with the next step.
  EXPECT_EQ(log().count("玩家重生"), 3);
  EXPECT_EQ(rig.manager->ReliveChance, 0);
  steps(1);
  EXPECT_NE(world().activeScene().id, sceneBefore);
  EXPECT_EQ(world().activeScene().name, "Level1");
  // The rig's old pointers belong to the unloaded scene.
  rig = findRig();
  EXPECT_EQ(LevelManager::instance.get(), rig.manager);
  EXPECT_FALSE(rig.relivePanel->activeSelf());
  // The new manager starts from the scene's own value of 3, so nothing of the spent count is
  // carried over.
  rig.manager->Dead();
  EXPECT_EQ(label(), "免费复活(3)");
}

TEST_F(LevelManagerTest, ARevivalPutsThePlayerOnTheLastRespawnPosition) {
  loadLevel(3);
  PlayerController* player = PlayerController::instance.get();
  ASSERT_NE(player, nullptr);
  // 2.04 shows two things at once: the log line rounds to one decimal (2.0), while the position
  // the player is put on keeps the exact value.
  SaveScript::SavePoint = {2.04f, 0, -3};
  rig.manager->Dead();
  rig.manager->ReliveWithoutAD();
  EXPECT_TRUE(log().contains("重载到坐标(2.0, 0.0, -3.0)"));
  // The respawn move has only begun at this point, so the player is still frozen and has not been
  // moved yet.
  EXPECT_TRUE(PlayerController::DontMove);
  steps(12);
  EXPECT_EQ(player->transform().position(), (Vector3{2.04f, 0, -3}));
}

TEST_F(LevelManagerTest, NoFreeRevivalsSetInTheSceneRestartsAtTheFirstDeath) {
  // Zero and a negative count both mean that no free revival is left. The restart path leaves the
  // number alone: -2 stays -2.
  for (int chance : {0, -2}) {
    SCOPED_TRACE(chance);
    loadLevel(chance);
    rig.manager->Dead();
    EXPECT_EQ(label(), "重新开始");
    rig.manager->ReliveWithoutAD();
    EXPECT_TRUE(log().contains("重新加载场景：Level1"));
    EXPECT_FALSE(log().contains("玩家重生"));
    EXPECT_EQ(rig.manager->ReliveChance, chance);
  }
}

TEST_F(LevelManagerTest, VideoRevivalsKeepTheCount) {
  loadLevel(2);
  rewardVideos();
  rig.manager->Dead();
  rig.manager->ReliveWithoutAD();  // one free revival used: 1 left
  steps(15);
  // Each round starts and ends with one free revival left, so the label reads 1 three times. With
  // the free revival before the loop this makes 1 + 3 = 4 rebirth lines.
  for (int video = 0; video < 3; ++video) {
    rig.manager->Dead();
    EXPECT_EQ(label(), "免费复活(1)");
    rig.manager->ReliveWithAD();
    EXPECT_TRUE(rig.relivePanel->activeSelf());  // open until the reward arrives
    steps(1);                                     // the host's answer comes with the next frame
    EXPECT_FALSE(rig.relivePanel->activeSelf());
    // Lets the respawn finish before the next death.
    steps(15);
  }
  EXPECT_EQ(log().count("玩家重生"), 4);
  EXPECT_EQ(rig.manager->ReliveChance, 1);
  // The object name, method name and argument that the host has to send back; rewardVideos() posts
  // exactly these three.
  const std::vector<std::string> video = {"QV_RewardManager", "RewardCallBack", ""};
  int videoCalls = 0;
  // The deaths put their own "ShowADOnFinish" calls in the same record, so the video calls are
  // picked out by method name.
  for (const auto& c : host->calls()) {
    if (c.method == "ShowVideo") {
      ++videoCalls;
      EXPECT_EQ(c.args, video);
    }
  }
  EXPECT_EQ(videoCalls, 3);
}

TEST_F(LevelManagerTest, AVideoThatNeverRewardsLeavesThePanelOpenWithItsButtonsWorking) {
  loadLevel(3);
  rig.manager->Dead();
  // rewardVideos() is not installed here, so the recording host takes the request and no reward
  // follows.
  rig.manager->ReliveWithAD();
  steps(100);
  EXPECT_TRUE(rig.relivePanel->activeSelf());
  EXPECT_TRUE(PlayerController::DontMove);
  EXPECT_FALSE(log().contains("玩家重生"));
  // The unanswered video does not block the free revival: it logs one rebirth and takes the count
  // from 3 to 2.
  rig.manager->ReliveWithoutAD();
  EXPECT_EQ(log().count("玩家重生"), 1);
  EXPECT_EQ(rig.manager->ReliveChance, 2);
}

TEST_F(LevelManagerTest, ARewardArrivingAfterTheLevelWasUnloadedIsDropped) {
  loadLevel(3);
  rig.manager->Dead();
  rig.manager->ReliveWithAD();
  // The reward request is still pending when its manager goes away with the old scene.
  rig.manager->ReLoad();  // the player left while the video played
  steps(1);
  LevelRig fresh = findRig();
  // The old pointer is compared as an address and not followed, since its manager is gone. The
  // check makes sure that a new level really is in place before the reward is posted.
  ASSERT_NE(fresh.manager, rig.manager);
  // Posted by hand to stand for the late end of the video; the following step delivers it. The new
  // level must not take a reward that the old one asked for.
  world().hostMessages().post("QV_RewardManager", "RewardCallBack", "");
  steps(1);
  EXPECT_FALSE(log().contains("玩家重生"));
  EXPECT_FALSE(fresh.relivePanel->activeSelf());
  EXPECT_TRUE(log().contains("Reward dropped: its requester was destroyed before the video ended"));
}

TEST_F(LevelManagerTest, DeathIsHonouredWhileThePanelIsOpenAndDuringTheSuccessAnimation) {
  // An animation time of 1 s keeps the success animation running through the five steps below, so
  // the third death falls in the middle of it.
  rig = levelRig(3, 1.f);
  rig.manager->Dead();
  // A second death on an open panel is logged and asks the host again, but spends no chance. The
  // single revival below is what brings the label to 2.
  rig.manager->Dead();
  EXPECT_EQ(log().count("玩家死亡"), 2);
  rig.manager->ReliveWithoutAD();
  rig.manager->LevelComplate();
  steps(5);
  rig.manager->Dead();
  EXPECT_EQ(label(), "免费复活(2)");
  EXPECT_TRUE(rig.relivePanel->activeSelf());
  // One request per death. "ShowADOnAnyWhere" is absent because the first phase of the success
  // animation has not ended yet.
  EXPECT_EQ(host->methodsCalled(), (std::vector<std::string>{"ShowADOnFinish", "ShowADOnFinish", "ShowADOnFinish"}));
}

// ---- Completion ---------------------------------------------------------------------------------

TEST_F(LevelManagerTest, CompletionFreezesThePlayerShowsIdleAndStartsTheSuccessScreen) {
  rig = levelRig(3, 0.5f);
  // The player has to exist before its animator can be set through PlayerController::instance.
  // Starting it in the running state makes the later idle check prove a real change.
  SceneObject& player = playerBody({0, 0, 0});
  auto* ani = player.addComponent<Animator>();
  ani->play("跑步");
  PlayerController::instance->_ani = ani;
  rig.manager->LevelComplate();
  EXPECT_TRUE(log().contains("游戏结束"));
  EXPECT_TRUE(PlayerController::DontMove);
  EXPECT_TRUE(ani->isInState("待机"));
  EXPECT_TRUE(rig.success->activeSelf());  // the first step runs at once
  // The first sample is taken at time 0, where the scale is 0, so the screen is active but both
  // parts have no size yet.
  EXPECT_EQ(rig.successPanel->transform().localScale(), Vector3::zero());
  EXPECT_EQ(rig.successText->transform().localScale(), Vector3::zero());
}

TEST_F(LevelManagerTest, AnAniTimeOfZeroOrLessKeepsBothAtScaleZeroAndAsksForTheAdvertisementAtOnce) {
  for (float aniTime : {0.f, -1.f}) {
    SCOPED_TRACE(aniTime);
    // A new world for each value keeps the calls and objects of one round out of the next.
    makeWorld(TestWorld::defaultConfig());
    rig = levelRig(3, aniTime);
    rig.manager->LevelComplate();
    EXPECT_EQ(host->methodsCalled(), std::vector<std::string>{"ShowADOnAnyWhere"});
    // No routine is left once LevelComplate() returns: with no time to fill, both phases end
    // without a sample and the advertisement is asked for inside the call. The ten steps confirm
    // that nothing changes the scales later.
    EXPECT_EQ(rig.manager->routineCount(), 0u);
    steps(10);
    EXPECT_TRUE(rig.success->activeSelf());
    EXPECT_EQ(rig.successPanel->transform().localScale(), Vector3::zero());
    EXPECT_EQ(rig.successText->transform().localScale(), Vector3::zero());
  }
}

/// Runs a completion with `aniTime` at physics step `step` (a linear curve: scale = t / AniTime)
/// and records the panel's and the text's scale after each step, and the step after which
/// "ShowADOnAnyWhere" was asked for.
struct SuccessTrace {
  // Entry 0 is the scale right after LevelComplate(), and entry i the scale after step i, so a run
  // of n steps gives n + 1 entries.
  std::vector<float> panel, text;
  // Stays -1 when no host call came within the run.
  int adAfterStep = -1;
};

struct SuccessAnimationTest : LevelManagerTest {
  SuccessTrace run(float aniTime, float step, int maxSteps) {
    WorldConfig c = TestWorld::defaultConfig();
    makeWorld(c);
    // The physics step is set before the completion starts, and each frame below lasts exactly as
    // long, so one frame makes one physics step.
    world().time().setFixedDeltaTime(step);
    rig = levelRig(3, aniTime);
    SuccessTrace t;
    rig.manager->LevelComplate();
    // The first sample is taken inside LevelComplate(), before any frame, and would be missed if
    // recording began in the loop.
    t.panel.push_back(rig.successPanel->transform().localScale().x);
    t.text.push_back(rig.successText->transform().localScale().x);
    for (int i = 1; i <= maxSteps; ++i) {
      world().frame(step);
      // Keeps the first step at which the host had received anything. The method name is not
      // looked at here.
      if (t.adAfterStep < 0 && !host->calls().empty()) t.adAfterStep = i;
      t.panel.push_back(rig.successPanel->transform().localScale().x);
      t.text.push_back(rig.successText->transform().localScale().x);
    }
    return t;
  }
};

TEST_F(SuccessAnimationTest, EachPhaseSamplesTheCurveBelowOneAndEndsWithoutASampleAtOne) {
  // AniTime 0.5, step 0.25: samples at 0 and 0.5 only; the timer reaching 0.5 ends the phase.
  const SuccessTrace t = run(0.5f, 0.25f, 6);
  EXPECT_EQ(t.adAfterStep, 2);
  // Traced: the panel gets 0 at once and 0.25 / 0.5 = 0.5 after step 1. At step 2 the timer
  // reaches 0.5, so the phase ends, the advertisement is asked for and the text takes its sample
  // of 0; step 3 gives the text 0.5. Neither is set to 1 afterwards.
  EXPECT_EQ(t.panel, (std::vector<float>{0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(t.text, (std::vector<float>{0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(host->methodsCalled(), std::vector<std::string>{"ShowADOnAnyWhere"});
}

TEST_F(SuccessAnimationTest, ASinglePrecisionTimerAtStepPointZeroTwoTakesAFiftyFirstSample) {
  // Two phases of 51 steps end at step 102, so 110 steps cover both with some to spare.
  const SuccessTrace t = run(1.f, 0.02f, 110);
  EXPECT_EQ(t.adAfterStep, 51);  // 51 samples, each followed by one step
  float timer = 0;
  // Repeats the additions in single precision as the timer makes them. Fifty of them stay just
  // under 1, which is why the phase takes one more sample than 1 / 0.02 suggests.
  for (int i = 0; i < 50; ++i) timer += 0.02f;
  EXPECT_LT(timer, 1.f);
  EXPECT_FLOAT_EQ(t.panel[50], timer);  // the last sample, just below 1
  EXPECT_LT(t.panel.back(), 1.f);
  EXPECT_FLOAT_EQ(t.text.back(), timer);
}

TEST_F(SuccessAnimationTest, ATimeScaleOfZeroHoldsIt) {
  makeWorld(TestWorld::defaultConfig());
  rig = levelRig(3, 1.f);
  rig.manager->LevelComplate();
  steps(10);
  // Taken in the middle of the first phase. The exact comparison below is meant: at time scale 0
  // the scale must not move at all.
  const float held = rig.successPanel->transform().localScale().x;
  world().time().setTimeScale(0);
  steps(100);
  EXPECT_EQ(rig.successPanel->transform().localScale().x, held);
  // The request comes at the end of the first phase, so an empty record shows that this phase was
  // held as well.
  EXPECT_TRUE(host->calls().empty());
}

// ---- Progress rule and leaving the level ---------------------------------------------------

TEST_F(LevelManagerTest, TheFirstCompletionOnlyPassesTheTutorialAndTheSecondUnlocksTheLevelAfterTheEnteredOne) {
  rig = levelRig();
  rig.manager->LevelComplate();
  EXPECT_TRUE(LevelManager::HasPassedTutorial(world()));
  // The first completion sets the tutorial flag and unlocks nothing.
  for (int level = 1; level <= 5; ++level) EXPECT_TRUE(LevelManager::levelisLocked(world(), level)) << level;
  LevelManager::setEnteredLevel(world(), 2);  // the level select chose level 2
  // A second manager in the same world reads the same store, so it finds the tutorial passed. With
  // 2 as the entered level it unlocks 2 + 1 = 3 and leaves the levels on both sides locked.
  LevelRig second = levelRig();
  second.manager->LevelComplate();
  EXPECT_FALSE(LevelManager::levelisLocked(world(), 3));
  EXPECT_TRUE(LevelManager::levelisLocked(world(), 2));
  EXPECT_TRUE(LevelManager::levelisLocked(world(), 4));
}

struct LeavingTest : LevelManagerTest {
  /// Scenes 0..count-1, each a level with its manager.
  void scenes(int count) {
    // Scene names carry their build index, so "Scene2" is the scene at index 2.
    std::vector<std::pair<std::string, std::string>> list;
    for (int i = 0; i < count; ++i) list.emplace_back("Scene" + std::to_string(i), levelSceneObjects(3, 0.f));
    makeWorldWithScenes(list);
  }
  void go(int index) {
    ASSERT_TRUE(world().loadScene(index));
    steps(1);
    // Each load brings a new manager, so the rig is looked up again.
    rig = findRig();
  }
};

TEST_F(LeavingTest, HomeStoresZeroSoTheNextLevelFromThereIsBuildIndexOne) {
  scenes(5);
  go(2);
  rig.manager->Home();
  EXPECT_TRUE(log().contains("返回主页"));
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(world().store().getInt("EnteredLevel", -1), 0);
  steps(1);
  EXPECT_EQ(world().activeScene().buildIndex, 0);
  // Loading the scene directly leaves the stored level at 0. The next level is counted from that
  // value, 0 + 1 = 1, not from the active build index 4.
  go(4);  // the tutorial, reached from home without a level choice
  rig.manager->NextLevel();
  EXPECT_TRUE(log().contains("前往下一关"));
  steps(1);
  EXPECT_EQ(world().activeScene().buildIndex, 1);
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 1);
}

TEST_F(LeavingTest, NextLevelLoadsTheIndexAfterTheStoredOne) {
  scenes(4);
  LevelManager::setEnteredLevel(world(), 2);
  go(2);
  rig.manager->NextLevel();
  steps(1);
  EXPECT_EQ(world().activeScene().buildIndex, 3);
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 3);
}

TEST_F(LeavingTest, TowardsAMissingSceneTheLevelStaysAndSoDoesTheEnteredLevel) {
  // The indices run from 0 to 2, so the level after 2 does not exist.
  scenes(3);
  LevelManager::setEnteredLevel(world(), 2);
  go(2);
  const std::uint64_t scene = world().activeScene().id;
  rig.manager->NextLevel();
  EXPECT_TRUE(log().contains("Cannot load scene: no scene at build index 3 (the build list has 3 scenes); staying in \"Scene2\""));
  steps(2);
  // The same id means that the scene was neither left nor loaded again.
  EXPECT_EQ(world().activeScene().id, scene);
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 2);
  EXPECT_EQ(LevelManager::instance.get(), rig.manager);
}

TEST_F(LeavingTest, HomeTowardsAMissingSceneKeepsTheLevelAndItsEnteredLevel) {
  WorldConfig c = TestWorld::defaultConfig();
  c.assetRoot = dir.path();                 // an asset folder without a build list
  makeWorld(c);
  rig = levelRig();
  LevelManager::setEnteredLevel(world(), 3);
  rig.manager->Home();
  EXPECT_TRUE(log().contains("返回主页"));
  // Home would store 0, but a load that cannot happen must leave the 3 in place; otherwise a later
  // NextLevel() would count from the wrong level.
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 3);
  steps(1);
  EXPECT_EQ(LevelManager::instance.get(), rig.manager);
}

TEST_F(LeavingTest, TowardsAMissingSceneAnAbsentEnteredLevelStaysAbsent) {
  scenes(2);
  go(1);
  ASSERT_FALSE(world().store().hasKey("EnteredLevel"));  // reads 1: the next level is index 2
  rig.manager->NextLevel();
  steps(1);
  EXPECT_EQ(world().activeScene().buildIndex, 1);
  // Looking at the key rather than the value matters: writing back the default of 1 would read the
  // same but leave a key behind.
  EXPECT_FALSE(world().store().hasKey("EnteredLevel"));
}

TEST_F(LevelManagerTest, FlashValueSetsTheOrbitSpeed) {
  rig = levelRig();
  SceneObject& drag = world().createObject("DragArea");
  auto* click = drag.addComponent<ClickEvent>();
  click->setEnabled(false);
  // The speed is 50 * (value + 1): 3 gives 200, 10 gives 550 and -1 gives 0. Values are not
  // clamped in this range, and the component takes the speed while it is switched off.
  const std::pair<int, float> cases[] = {{0, 50.f}, {3, 200.f}, {10, 550.f}, {-1, 0.f}};
  for (const auto& [value, speed] : cases) {
    rig.manager->FlashValue(value);
    EXPECT_EQ(click->MoveSpeed, speed) << value;
  }
}

TEST_F(LevelManagerTest, PauseAndCleanPackageDataAskTheHost) {
  rig = levelRig();
  rig.manager->Pause();
  // Stops the test before the record is indexed if the call did not come.
  ASSERT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->calls()[0].method, "ShowADOnPause");
  EXPECT_TRUE(log().contains("一些很诡异的事情"));
  rig.manager->CleanPackageData();
  ASSERT_EQ(host->calls().size(), 2u);
  EXPECT_EQ(host->calls()[1], (RecordingHost::Call{"CleanPackageData", {}}));
}

}  // namespace
}  // namespace jr::test
