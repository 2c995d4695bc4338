// The back key (Escape; the phone's back key) on the shipped scenes: in a level it does what the
// pause button does, as long as the player could press that button; on the home scene nothing.

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/render.h"
#include "flow/level_manager.h"
#include "game/game_kinds.h"
#include "game/game_statics.h"
#include "support/test_world.h"

namespace jr {

namespace {

struct BackKey : ::testing::Test {
  test::TempDir dir;
  test::TestWorld tw;
  RecordingHost* host = nullptr;

  BackKey() {
    resetGameStatics();
    registerGameKinds(tw.registry);
    installPresentationSystems(world());
    auto recording = std::make_unique<RecordingHost>();
    recording->acceptAll();
    host = recording.get();
    world().setHost(std::move(recording));
  }
  ~BackKey() override { resetGameStatics(); }
  World& world() { return *tw; }
  void frames(int n) { world().runFrames(n, 1.f / 60.f); }
  void load(int buildIndex) {
    ASSERT_TRUE(world().loadScene(buildIndex));
    frames(3);
    host->clear();
    world().log().clearLines();
  }
  void back() {
    Input& in = world().system<Input>();
    in.setKey(Key::Escape, true);
    in.setKey(Key::Escape, false);
    frames(1);
  }
  bool shown(const char* path) {
    SceneObject* o = world().find(path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(BackKey, InALevelItPausesAsThePauseButtonDoes) {
  load(1);
  ASSERT_FALSE(shown("PausePanel"));
  back();
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_EQ(host->methodsCalled(), std::vector<std::string>{"ShowADOnPause"});
  EXPECT_TRUE(world().log().contains("一些很诡异的事情"));
}

TEST_F(BackKey, ItDoesNothingWhileThePauseButtonCannotBePressed) {
  load(1);
  back();
  host->clear();
  back();  // the pause panel lies over the pause button
  EXPECT_TRUE(host->calls().empty());
  LevelManager::instance->Dead();
  SceneObject* panel = world().find("PausePanel");
  ASSERT_TRUE(panel);
  panel->setActive(false);
  frames(1);
  host->clear();
  back();  // the revive panel is open
  EXPECT_TRUE(host->calls().empty());
  EXPECT_FALSE(shown("PausePanel"));
  LevelManager::instance->Relive();
  frames(30);
  back();  // playing again
  EXPECT_TRUE(shown("PausePanel"));
}

TEST_F(BackKey, OnTheHomeSceneItDoesNothing) {
  load(0);
  const std::size_t objects = world().objectCount();
  back();
  frames(5);
  EXPECT_TRUE(host->calls().empty());
  EXPECT_TRUE(world().log().lines().empty()) << world().log().lines().front();
  EXPECT_EQ(world().activeScene().buildIndex, 0);
  EXPECT_EQ(world().objectCount(), objects);
}

}  // namespace
}  // namespace jr
