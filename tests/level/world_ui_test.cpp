// World-anchored and animated UI: the information panel over a 3D object, the pop-in, the arrow.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render.h"
#include "level/jiantou_anima.h"
#include "level/level_fixture.h"
#include "level/pop_panel.h"
#include "level/ui_move_with_object.h"

namespace jr::test {
namespace {

struct InfoPanelTest : LevelTest {
  SceneObject* landmark = nullptr;
  SceneObject* panel = nullptr;
  UIMoveWithObject* follow = nullptr;

  // A main camera at the origin looking along +Z, a canvas rectangle of 1280 x 720 layout units
  // holding a centre-anchored panel, and a landmark with a renderer at `at`.
  void build(Vector3 at) {
    SceneObject& cam = world().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    SceneObject& canvas = world().createObject("Canvas");
    canvas.addRect().sizeDelta = {1280, 720};
    panel = &world().createObject("Info", &canvas.transform());
    panel->addRect().sizeDelta = {200, 80};
    landmark = &world().createObject("Tower");
    landmark->transform().setPosition(at);
    landmark->addComponent<Renderer>();
    follow = landmark->addComponent<UIMoveWithObject>();
    follow->InfoPanel = panel->rect();
  }
};

TEST_F(InfoPanelTest, ShowsThePanelInTheFrameTheObjectAppearsAndPlacesItFromTheNext) {
  build({0, 0, 10});
  EXPECT_TRUE(panel->activeSelf());  // hidden by the first-frame setup, not before
  panel->rect()->anchoredPosition = {123, 45};
  world().frame(kStep);
  EXPECT_EQ(follow->_width, 1280.f);
  EXPECT_EQ(follow->_height, 720.f);
  EXPECT_TRUE(log().contains("Tower在屏幕中出现，显示信息面板"));
  EXPECT_TRUE(follow->_objectInScreen);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(log().count("同步UI位置中"), 0);           // no placement yet in this frame
  EXPECT_EQ(panel->rect()->anchoredPosition, (Vector2{123, 45}));
  world().runFrames(3, kStep);
  EXPECT_EQ(log().count("同步UI位置中"), 3);           // once per frame while visible
  EXPECT_EQ(panel->rect()->anchoredPosition, Vector2::zero());  // the centre of the view
}

TEST_F(InfoPanelTest, AnObjectAtTheRightEdgeOfTheViewPutsThePanelAtHalfTheWidth) {
  const float halfWidth = 10.f * std::tan(30.f * kDeg2Rad) * (1280.f / 720.f);
  build({halfWidth, 0, 10});
  world().runFrames(2, kStep);
  EXPECT_NEAR(panel->rect()->anchoredPosition.x, 640.f, 0.05f);
  EXPECT_NEAR(panel->rect()->anchoredPosition.y, 0.f, 0.05f);
}

TEST_F(InfoPanelTest, HidesThePanelWhenTheObjectLeavesTheScreen) {
  build({0, 0, 10});
  world().runFrames(2, kStep);
  place(*landmark, {0, 0, -10});  // behind the camera
  world().frame(kStep);
  EXPECT_TRUE(log().contains("Tower从屏幕中消失，隐藏信息面板"));
  EXPECT_FALSE(follow->_objectInScreen);
  EXPECT_FALSE(panel->activeSelf());
  const int placements = log().count("同步UI位置中");
  world().runFrames(3, kStep);
  EXPECT_EQ(log().count("同步UI位置中"), placements);
}

TEST_F(InfoPanelTest, StartsHiddenWhenNothingSeesTheObject) {
  build({0, 0, -10});
  world().runFrames(2, kStep);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(log().contains("Tower在屏幕中出现，显示信息面板"));
}

struct PopTest : LevelTest {
  SceneObject* host_ = nullptr;
  SceneObject* panel = nullptr;
  PopPanel* pop = nullptr;

  // A panel object carrying the pop, scaling its own child, with a linear curve 0.2 → 1.
  void build(float popTime) {
    host_ = &world().createObject("PopHost");
    panel = &world().createObject("Panel", &host_->transform());
    host_->setActive(false);
    pop = host_->addComponent<PopPanel>();
    pop->_popPanel = &panel->transform();
    pop->_popCurve = AnimationCurve::linear(0, 0.2f, 1, 1);
    pop->_popTime = popTime;
  }
  float scale() const { return panel->transform().localScale().x; }
};

TEST_F(PopTest, FollowsTheCurveFrameByFrameAndEndsAtFullSize) {
  build(1.f);
  host_->setActive(true);
  EXPECT_FLOAT_EQ(scale(), 0.2f);  // the first sample is taken at once
  world().runFrames(25, kStep);    // 25 frames of 0.02 s: the sample at timer 0.5
  EXPECT_NEAR(scale(), 0.2f + 0.8f * 0.5f, 1e-4f);
  world().runFrames(30, kStep);
  EXPECT_FLOAT_EQ(scale(), 1.f);
  EXPECT_EQ(pop->routineCount(), 0u);
}

TEST_F(PopTest, ANonPositivePopTimeShowsFullSizeAtOnce) {
  for (float t : {0.f, -1.f}) {
    SCOPED_TRACE(t);
    makeWorld(TestWorld::defaultConfig());
    build(t);
    panel->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    host_->setActive(true);
    EXPECT_FLOAT_EQ(scale(), 1.f);
  }
}

TEST_F(PopTest, StaysAtTheCurveStartWhileTheTimeScaleIsZero) {
  build(1.f);
  world().time().setTimeScale(0);
  host_->setActive(true);
  world().runFrames(100, kStep);
  EXPECT_FLOAT_EQ(scale(), 0.2f);
}

TEST_F(PopTest, HidingHalfwayAndShowingAgainRestartsFromTheCurveStart) {
  build(1.f);
  host_->setActive(true);
  world().runFrames(25, kStep);
  const float halfway = scale();
  host_->setActive(false);
  EXPECT_EQ(pop->routineCount(), 0u);
  world().runFrames(10, kStep);
  EXPECT_FLOAT_EQ(scale(), halfway);  // an unfinished pop stops where it is
  host_->setActive(true);
  EXPECT_FLOAT_EQ(scale(), 0.2f);
  world().runFrames(60, kStep);
  EXPECT_FLOAT_EQ(scale(), 1.f);
}

using ArrowTest = LevelTest;

TEST_F(ArrowTest, RecordsItsAnchoredPositionEachFrame) {
  SceneObject& arrow = world().createObject("Arrow");
  arrow.addRect().anchoredPosition = {10, 20};
  auto* a = arrow.addComponent<JianTouAnima>();
  world().frame(kStep);
  EXPECT_EQ(a->_rect.get(), arrow.rect());
  EXPECT_EQ(a->_poi, (Vector2{10, 20}));
  arrow.rect()->anchoredPosition = {-5, 7};
  world().frame(kStep);
  EXPECT_EQ(a->_poi, (Vector2{-5, 7}));
}

}  // namespace
}  // namespace jr::test
