// The tip timer: its 60 s / 48 s schedule of game time, the game-time countdown on its confirm
// button, and confirming with and without a front canvas.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "panels/qv_canvas_controller.h"
#include "panels/tip_timer.h"
#include "panels_fixture.h"

namespace jr {
namespace {

using Strings = std::vector<std::string>;

struct TipTimerTest : test::PanelsTest {
  TipTimer* timer = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* designerPanel = nullptr;

  /// A canvas "Tips" holding the timer, whose first child is the tip panel with the confirm
  /// button; the timer's TipPanel field names another object, as a designer might have left it.
  void buildTimer() {
    SceneObject& root = world().createObject("Tips");
    root.addComponent<Canvas>();
    panel = &world().createObject("TipPanel", &root.transform());
    panel->addComponent<Image>();
    SceneObject& button = world().createObject("Confirm", &panel->transform());
    button.addComponent<Image>();
    button.addComponent<Button>();
    world().createObject("Label", &button.transform()).addComponent<Text>()->setText("确认");
    designerPanel = &world().createObject("Elsewhere", &root.transform());
    timer = root.addComponent<TipTimer>();
    timer->TipPanel = designerPanel;
    timer->Confirm_btn = button.getComponent<Button>();
    world().frame(0.1f);
  }
  Button& confirm() { return *timer->Confirm_btn; }
  std::string label() { return timer->Confirm_Text->text(); }
  /// Runs to the first showing.
  void runToFirstTip() {
    while (!panel->activeSelf()) world().frame(0.1f);
  }
  /// Loads the test home scene, whose front canvas answers ShowPausePanel.
  void loadFrontCanvas() {
    const auto scenes = test::assetDir().parent_path() / "tests" / "panels" / "scenes";
    std::filesystem::copy(scenes, dir.path(), std::filesystem::copy_options::recursive);
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    makeWorld(c);
    ASSERT_TRUE(world().loadScene(0));
    world().frame(0.1f);
  }
  test::TempDir dir;
};

TEST_F(TipTimerTest, StartUpTakesTheFirstChildAndTheButtonLabelAndHidesThePanel) {
  buildTimer();
  EXPECT_EQ(timer->TipPanel.get(), panel);
  EXPECT_EQ(&timer->Confirm_Text->object(), &timer->transform().find("TipPanel/Confirm/Label")->object());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(designerPanel->activeSelf());
}

TEST_F(TipTimerTest, TipsComeAfter60SecondsThenEvery48OfGameTimeConfirmedOrNot) {
  buildTimer();
  const double start = world().time().time();
  std::vector<double> shownAt;
  bool wasShown = false;
  bool frozen = false;
  while (world().time().unscaledTime() < 190) {
    const double real = world().time().unscaledTime();
    if (!frozen && real > 70 && real < 80) {
      world().time().setTimeScale(0);  // ten real seconds without game time
      frozen = true;
    } else if (frozen && real >= 80) {
      world().time().setTimeScale(1);
      frozen = false;
    }
    world().frame(0.1f);
    const bool shown = panel->activeSelf() && label() == "3";
    if (shown && !wasShown) shownAt.push_back(world().time().time() - start);
    wasShown = shown;
  }
  // Never confirmed: each showing finds the panel still open and starts the countdown again.
  ASSERT_EQ(shownAt.size(), 3u);
  const double expected[] = {60, 108, 156};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(shownAt[i], expected[i], 0.15) << "tip " << i;
}

TEST_F(TipTimerTest, TheCountdownRunsInGameTimeAndHoldsAtScaleZero) {
  buildTimer();
  runToFirstTip();
  EXPECT_FALSE(confirm().enabled());
  EXPECT_EQ(label(), "3");
  world().time().setTimeScale(0);
  run(5);
  EXPECT_EQ(label(), "3");
  EXPECT_FALSE(confirm().enabled());
  world().time().setTimeScale(1);
  Strings labels{label()};
  for (int i = 0; i < 40; ++i) {
    world().frame(0.1f);
    if (label() != labels.back()) labels.push_back(label());
  }
  EXPECT_EQ(labels, (Strings{"3", "2", "1", "确认"}));
  EXPECT_TRUE(confirm().enabled());
}

TEST_F(TipTimerTest, TheButtonDoesNothingDuringTheCountdown) {
  buildTimer();
  runToFirstTip();
  tap(confirm().object());
  EXPECT_TRUE(panel->activeSelf());
  run(3.1);
  tap(confirm().object());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TipTimerTest, WithoutAFrontCanvasConfirmingOnlyHidesTheTip) {
  buildTimer();
  runToFirstTip();
  run(3.1);
  confirm().click();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(hostCalls().empty());
}

TEST_F(TipTimerTest, ConfirmingOpensTheFrontCanvasPausePanelWithContinueGame) {
  loadFrontCanvas();
  buildTimer();
  runToFirstTip();
  run(3.1);
  host->clear();
  confirm().click();
  EXPECT_FALSE(panel->activeSelf());
  QV_CanvasController& front = *QV_CanvasController::instance;
  EXPECT_TRUE(front.PausePanel->activeSelf());
  EXPECT_EQ(front._infoText->text(), "继续游戏");
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO"}));
}

}  // namespace
}  // namespace jr
