// The front canvas: start-up, the start button, the load routine's progress and minimum hold
// (in real seconds at time scale 0), the pause-information event with its host requests, and a
// second canvas from a reloaded scene.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "panels/qv_canvas_controller.h"
#include "panels_fixture.h"

namespace jr {
namespace {

using Strings = std::vector<std::string>;

/// The test scenes of this folder (home with the front canvas at 0, a level at 1) copied into a
/// temporary asset root.
struct FrontCanvasTest : test::PanelsTest {
  test::TempDir dir;
  std::vector<float> shown;  // every value the loading bar was given, in order

  FrontCanvasTest() { startWith(3); }

  // Tests call this again to change the load length, and each call gives a new world with the home
  // scene started. `shown` is not cleared, so a test that reads it makes the second call before
  // the bar is given a value.
  void startWith(int asyncLoadFrames) {
    const auto scenes = test::assetDir().parent_path() / "tests" / "panels" / "scenes";
    // A second startWith copies onto the files of the first; without overwrite_existing the copy
    // reports an error for files that are already there.
    std::filesystem::copy(scenes, dir.path(), std::filesystem::copy_options::overwrite_existing |
                                                  std::filesystem::copy_options::recursive);
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    c.asyncLoadFrames = asyncLoadFrames;
    makeWorld(c);
    EXPECT_TRUE(world().loadScene(0));
    world().frame(0.1f);
    ASSERT_TRUE(canvas());
    // Attached after the start-up frame, so `shown` holds the values of a load and not those set
    // while the canvas starts.
    canvas()->LoadingSlider->onValueChanged.addListener([this](float v) { shown.push_back(v); });
  }
  QV_CanvasController* canvas() { return QV_CanvasController::instance.get(); }
  bool visible(const Ref<SceneObject>& panel) { return panel->activeSelf(); }
  /// Home, loading and pause-information panels shown (1) or hidden (0), as "HLP" digits.
  std::string panels() {
    QV_CanvasController* c = canvas();
    return std::string(visible(c->HomePanel) ? "1" : "0") + (visible(c->LoadingPanel) ? "1" : "0") +
           (visible(c->PausePanel) ? "1" : "0");
  }
};

TEST_F(FrontCanvasTest, StartUpShowsTheHomePanelLocksTheBarAndKeepsTheCanvas) {
  EXPECT_EQ(panels(), "100");
  EXPECT_FALSE(canvas()->LoadingSlider->interactable());
  EXPECT_TRUE(canvas()->object().keptAcrossLoads());
  EXPECT_EQ(canvas()->object().name(), "QV_Canvas");
  // One listener per event is the baseline for the reload test: a copy that stayed subscribed
  // would make it two.
  EXPECT_EQ(QV_CanvasController::ALL_QV_Panel_Close.size(), 1u);
  EXPECT_EQ(QV_CanvasController::ShowPausePanel.size(), 1u);
}

TEST_F(FrontCanvasTest, ThePlayerCannotMoveTheLoadingBar) {
  canvas()->StartGame();
  SceneObject& bar = canvas()->LoadingSlider->object();
  const float before = canvas()->LoadingSlider->value();
  const Rect r = ui().screenRect(*bar.rect());
  // Presses at 90% of the bar's width and drags to 95%, so a bar that took input would end far
  // from its value at the beginning of the load.
  ui().pointerDown({r.x + r.width * 0.9f, r.center().y});
  ui().pointerMove({r.x + r.width * 0.95f, r.center().y});
  ui().pointerUp({r.x + r.width * 0.95f, r.center().y});
  EXPECT_FLOAT_EQ(canvas()->LoadingSlider->value(), before);
}

TEST_F(FrontCanvasTest, TheStartButtonShowsTheLoadingPanelAndAFastLoadIsHeldInRealSeconds) {
  tap(canvas()->StartButton->object());
  EXPECT_EQ(panels(), "010");
  ASSERT_TRUE(canvas()->async);
  // Three frames of loading and the frame that switches the scene in: 0.4 s of frame time.
  world().runFrames(4, 0.1f);
  EXPECT_TRUE(canvas()->async->isDone());
  EXPECT_NE(world().find("LevelRoot"), nullptr);
  EXPECT_EQ(world().time().timeScale(), 0.f);
  EXPECT_EQ(panels(), "010");
  run(1.5);  // 1.6 real seconds remain; game time stands still meanwhile
  EXPECT_EQ(world().time().timeScale(), 0.f);
  EXPECT_EQ(panels(), "010");
  EXPECT_TRUE(hostCalls().empty());
  run(0.2);
  EXPECT_EQ(world().time().timeScale(), 1.f);
  EXPECT_EQ(panels(), "001");
  EXPECT_EQ(canvas()->_infoText->text(), "进入游戏");
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO"}));
}

TEST_F(FrontCanvasTest, ASlowLoadNeverFreezesTime) {
  startWith(30);
  canvas()->StartGame();
  bool everFrozen = false;
  // Thirty loading frames and the one that switches the scene in take 3.1 s, longer than the
  // two-second minimum, so no hold is left. Sampling after every frame also catches a freeze that
  // lasts a single frame.
  for (int i = 0; i < 31; ++i) {
    world().frame(0.1f);
    everFrozen = everFrozen || world().time().timeScale() == 0.f;
  }
  EXPECT_FALSE(everFrozen);
  EXPECT_EQ(panels(), "001");
  EXPECT_EQ(canvas()->_infoText->text(), "进入游戏");
}

TEST_F(FrontCanvasTest, ProgressBelowPointNineIsShownAsItIs) {
  startWith(9);  // the load reports 0.1 more each frame
  canvas()->StartGame();
  // Nine loading frames share a progress of 0.9, so eight of them end at 0.8, just short of the
  // value that fills the bar.
  world().runFrames(8, 0.1f);
  ASSERT_EQ(shown.size(), 8u);
  for (size_t k = 0; k < shown.size(); ++k) EXPECT_NEAR(shown[k], 0.1f * static_cast<float>(k + 1), 1e-5f) << "frame " << k + 1;
  EXPECT_FLOAT_EQ(shown[4], 0.5f);
  EXPECT_FLOAT_EQ(canvas()->progressValue, shown.back());
}

TEST_F(FrontCanvasTest, ProgressOfPointNineShowsAFullBar) {
  startWith(2);  // 0.45, then 0.9 when the scene is ready to switch in
  canvas()->StartGame();
  world().runFrames(2, 0.1f);
  EXPECT_EQ(shown, (std::vector<float>{0.45f, 1.0f}));
  EXPECT_FLOAT_EQ(canvas()->progressValue, 1.0f);
}

TEST_F(FrontCanvasTest, ALoadDoneAtTheFirstCheckNeverTouchesTheBarAndHoldsTheFullTime) {
  startWith(0);
  canvas()->StartGame();
  // With no loading frames the load is finished inside StartGame, so the routine's first check
  // finds it done and the freeze is in place before a frame has run.
  EXPECT_TRUE(canvas()->async->isDone());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(world().time().timeScale(), 0.f);
  run(1.85);
  EXPECT_EQ(panels(), "010");
  run(0.2);
  EXPECT_EQ(panels(), "001");
  EXPECT_EQ(world().time().timeScale(), 1.f);
  EXPECT_TRUE(shown.empty());
}

TEST_F(FrontCanvasTest, AMinimumLoadingTimeOfZeroOrLessNeverFreezes) {
  for (float minimum : {0.f, -1.f}) {
    startWith(0);
    canvas()->MINI_LOADING_TIME = minimum;
    canvas()->StartGame();
    // No frame has run: with the load already done and no time to wait out, StartGame goes through
    // to the pause-information panel in the same call.
    EXPECT_EQ(world().time().timeScale(), 1.f) << minimum;
    EXPECT_EQ(panels(), "001") << minimum;
  }
}

TEST_F(FrontCanvasTest, EveryPausePanelEventAsksForBothAdvertisementsFirst) {
  QV_CanvasController::ShowPausePanel.raise("第一");
  QV_CanvasController::ShowPausePanel.raise("第二");
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO", "ShowOPPO", "ShowVIVO"}));
  // The event leaves the home panel as it was, so both show, and the second text replaces the
  // first. The closing event hides the home panel as well.
  EXPECT_EQ(panels(), "101");
  EXPECT_EQ(canvas()->_infoText->text(), "第二");
  QV_CanvasController::ALL_QV_Panel_Close.raise();
  EXPECT_EQ(panels(), "000");
}

TEST_F(FrontCanvasTest, WithoutAHostThePausePanelStillOpensAndTheBridgeLogsBothFailures) {
  // The recording host belonged to the world, so the fixture's `host` pointer, and hostCalls with
  // it, must not be used from here on.
  world().setHost(nullptr);
  QV_CanvasController::ShowPausePanel.raise("继续游戏");
  EXPECT_EQ(panels(), "101");
  EXPECT_EQ(canvas()->_infoText->text(), "继续游戏");
  EXPECT_EQ(world().log().count("接口：ShowOPPO()没有实现"), 1);
  EXPECT_EQ(world().log().count("接口：ShowVIVO()没有实现"), 1);
}

TEST_F(FrontCanvasTest, ReloadingTheHomeSceneLeavesTheSurvivorWithAllPanelsHidden) {
  canvas()->StartGame();
  // Three seconds cover the load and the two-second hold, so the survivor has its pause panel open
  // when the home scene comes back.
  run(3);
  ASSERT_EQ(panels(), "001");
  QV_CanvasController* survivor = canvas();
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.1f);
  EXPECT_EQ(canvas(), survivor);
  EXPECT_EQ(panels(), "000");
  int canvases = 0;
  for (SceneObject* o : world().allObjects()) canvases += o->name() == "QV_Canvas";
  EXPECT_EQ(canvases, 1);
  EXPECT_EQ(QV_CanvasController::ALL_QV_Panel_Close.size(), 1u);
  EXPECT_EQ(QV_CanvasController::ShowPausePanel.size(), 1u);
  // The survivor still answers the events; nothing calls the removed copy.
  host->clear();
  QV_CanvasController::ShowPausePanel.raise("继续游戏");
  EXPECT_EQ(panels(), "001");
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO"}));
}

TEST_F(FrontCanvasTest, AttachTimeSetUpNamesTheCanvasAndPutsItOnTop) {
  SceneObject& o = world().createObject("Front");
  auto* c = o.addComponent<QV_CanvasController>();
  c->Reset();
  EXPECT_EQ(o.name(), "QV_Canvas");
  ASSERT_NE(o.getComponent<Canvas>(), nullptr);
  EXPECT_EQ(o.getComponent<Canvas>()->sortOrder, 32767);
}

}  // namespace
}  // namespace jr
