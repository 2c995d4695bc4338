// The tutorial's hint panels: one at a time, each after a wait in real seconds.

#include <gtest/gtest.h>

#include "flow/tutorial_manager.h"
#include "level/level_fixture.h"

namespace jr::test {
namespace {

struct TutorialTest : LevelTest {
  static constexpr float kFrame = 0.1f;
  TutorialManager* tm = nullptr;
  std::vector<SceneObject*> panels;

  // A manager with `count` child panels (each with a grandchild), all shown at first.
  void build(int count) {
    SceneObject& root = world().createObject("Tutorial");
    for (int i = 0; i < count; ++i) {
      SceneObject& p = world().createObject("Hint" + std::to_string(i), &root.transform());
      world().createObject("Arrow" + std::to_string(i), &p.transform());
      panels.push_back(&p);
    }
    tm = root.addComponent<TutorialManager>();
  }
  /// Which panels are shown, as a string of 0/1 per panel.
  std::string shown() const {
    std::string s;
    for (SceneObject* p : panels) s += p->activeSelf() ? '1' : '0';
    return s;
  }
  void run(double seconds) { world().runFor(seconds, kFrame); }
};

TEST_F(TutorialTest, ShowsTheFirstPanelAfterOneSecondAndTheNextTwoSecondsAfterEachRequest) {
  build(3);
  world().frame(kFrame);  // first-frame setup: every panel hidden, the 1-second wait starts
  EXPECT_EQ(tm->PanelList.size(), 3u);
  EXPECT_EQ(shown(), "000");
  run(0.8);
  EXPECT_EQ(shown(), "000");
  run(0.3);
  EXPECT_EQ(shown(), "100");
  EXPECT_EQ(tm->_tutorialNum, 1);

  for (const char* next : {"010", "001"}) {
    tm->NextTutorial();
    EXPECT_EQ(shown(), "000");  // hidden at once, before the wait
    run(1.9);
    EXPECT_EQ(shown(), "000");
    run(0.2);
    EXPECT_EQ(shown(), next);
  }
  EXPECT_EQ(tm->_tutorialNum, 3);

  tm->NextTutorial();  // after the last panel: hides, and nothing follows
  EXPECT_EQ(shown(), "000");
  run(5);
  EXPECT_EQ(shown(), "000");
  EXPECT_EQ(tm->routineCount(), 0u);
}

TEST_F(TutorialTest, RealTimeWaitsGoOnWhileTheTimeScaleIsZero) {
  build(2);
  world().time().setTimeScale(0);
  world().frame(kFrame);
  run(1.05);
  EXPECT_EQ(shown(), "10");
  tm->NextTutorial();
  run(2.05);
  EXPECT_EQ(shown(), "01");
  EXPECT_EQ(world().time().time(), 0.0);  // no game time passed at all
}

TEST_F(TutorialTest, AZeroDelayShowsTheNextPanelInTheNextFrame) {
  build(2);
  world().frame(kFrame);
  run(1.05);
  tm->NextTutorial(0);
  EXPECT_EQ(shown(), "00");
  world().frame(kFrame);
  EXPECT_EQ(shown(), "01");
}

TEST_F(TutorialTest, GrandchildrenAreNeverPanels) {
  build(2);
  world().frame(kFrame);
  ASSERT_EQ(tm->PanelList.size(), 2u);
  EXPECT_EQ(tm->PanelList[0].get(), panels[0]);
  EXPECT_EQ(tm->PanelList[1].get(), panels[1]);
  EXPECT_TRUE(world().find("Tutorial/Hint0/Arrow0") == nullptr);  // hidden with its panel
  run(1.05);
  EXPECT_TRUE(world().find("Tutorial/Hint0/Arrow0") != nullptr);
}

TEST_F(TutorialTest, TwoQuickRequestsShowTwoPanelsInTurnAndALateWaitOnTheLastShowsNothing) {
  build(3);
  world().frame(kFrame);
  run(1.05);
  tm->NextTutorial(1);
  tm->NextTutorial(2);  // a second wait while the first runs
  run(1.05);
  EXPECT_EQ(shown(), "010");
  run(1.0);
  EXPECT_EQ(shown(), "011");  // the earlier panel stays until the next request hides all
  EXPECT_EQ(tm->_tutorialNum, 3);

  // Only panel 2 left to show, two overlapping waits: the later one finds nothing left.
  makeWorld(TestWorld::defaultConfig());
  panels.clear();
  build(2);
  world().frame(kFrame);
  run(1.05);
  tm->NextTutorial(1);
  tm->NextTutorial(2);
  run(3.0);
  EXPECT_EQ(shown(), "01");
  EXPECT_EQ(tm->_tutorialNum, 2);  // the late step neither showed anything nor moved the index
}

TEST_F(TutorialTest, AManagerWithoutChildrenShowsNothing) {
  build(0);
  world().frame(kFrame);
  run(3);
  EXPECT_TRUE(tm->PanelList.empty());
  EXPECT_EQ(tm->_tutorialNum, 0);
  EXPECT_EQ(tm->routineCount(), 0u);
}

}  // namespace
}  // namespace jr::test
