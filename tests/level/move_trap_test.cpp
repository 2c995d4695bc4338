// Moving trap platforms: travel one step per physics step, stays counted in steps, the stop order,
// the degenerate speeds, stays and lists, and the authoring commands.

#include <gtest/gtest.h>

#include <cmath>

#include "player/player_fixture.h"

namespace jr {
namespace {

using test::GameWorld;
using test::StopSpec;

/// Platform positions after each of `frames` frames (one physics step each).
std::vector<Vector3> track(GameWorld& g, MoveTrap& trap, int frames) {
  std::vector<Vector3> out;
  for (int i = 0; i < frames; ++i) {
    g.step();
    out.push_back(trap.MoveObject->position());
  }
  return out;
}

/// Indices of the frames in which the platform moved (compared with the frame before).
std::vector<int> movingFrames(const std::vector<Vector3>& positions, Vector3 start) {
  std::vector<int> out;
  Vector3 last = start;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (distance(positions[i], last) > 1e-6f) out.push_back(static_cast<int>(i) + 1);
    last = positions[i];
  }
  return out;
}

TEST(MoveTrap, TenUnitsAtThreeMakeOneHundredSixtySixMovesThenAStayOfSeventySixSteps) {
  GameWorld g;
  MoveTrap& trap = test::addTrap(*g, {0, 0, 0}, {{{10, 0, 0}, 3, 1.5f}, {{0, 0, 0}, 3, 1.5f}});
  const std::vector<Vector3> pos = track(g, trap, 250);
  const std::vector<int> moving = movingFrames(pos, {0, 0, 0});

  // Frames 1..166 move toward stop 0 by 0.06 each; the platform rests about 0.04 short.
  ASSERT_GE(moving.size(), 167u);
  for (int i = 0; i < 166; ++i) ASSERT_EQ(moving[static_cast<size_t>(i)], i + 1);
  EXPECT_NEAR(pos[165].x, 10.f - 0.04f, 1e-3f);
  EXPECT_NEAR(trap.step, 0.06f, 1e-6f);
  // The stay counts 0.02 per step until 1.5: 0.02 summed 75 times in single precision falls just
  // short of 1.5, so it takes 76 steps; the travel to stop 1 moves from frame 243 on.
  EXPECT_EQ(moving[166], 166 + 76 + 1);
  EXPECT_EQ(trap.MovtType, 1);
  EXPECT_LT(pos[242].x, pos[241].x);
}

TEST(MoveTrap, MarkersAreHiddenAndLoseTheirCollidersAtTheStart) {
  GameWorld g;
  MoveTrap& trap = test::addTrap(*g, {0, 0, 0}, {{{4, 0, 0}}, {{0, 0, 4}}});
  g.step();
  for (const MoveTrapPlatform& stop : trap.PlatformList) {
    SceneObject& marker = stop.PlatformPosition->object();
    EXPECT_FALSE(marker.getComponent<Renderer>()->enabled()) << marker.name();
    EXPECT_EQ(marker.getComponent<BoxCollider>(), nullptr) << marker.name();
  }
}

/// The stop each stationary stretch of the platform lies next to, in order.
std::vector<int> visitedStops(const std::vector<Vector3>& pos, const std::vector<StopSpec>& stops) {
  std::vector<int> out;
  for (size_t i = 1; i < pos.size(); ++i) {
    if (distance(pos[i], pos[i - 1]) > 1e-6f) continue;  // moving
    int nearest = 0;
    for (size_t s = 1; s < stops.size(); ++s) {
      if (distance(pos[i], stops[s].position) < distance(pos[i], stops[static_cast<size_t>(nearest)].position)) {
        nearest = static_cast<int>(s);
      }
    }
    if (out.empty() || out.back() != nearest) out.push_back(nearest);
  }
  return out;
}

TEST(MoveTrap, StopOrderStartsAtZeroAndThenFollowsTheDesignerIndex) {
  struct Case {
    int movtType;
    std::vector<int> expected;
  };
  const std::vector<StopSpec> square = {
      {{0, 0, 0}, 50, 0.1f}, {{10, 0, 0}, 50, 0.1f}, {{10, 0, 10}, 50, 0.1f}, {{0, 0, 10}, 50, 0.1f}};
  for (const Case& c : std::vector<Case>{{0, {0, 1, 2, 3, 0, 1}}, {2, {0, 3, 0, 1, 2, 3, 0}}, {1, {0, 2, 3, 0, 1, 2}}}) {
    GameWorld g;
    MoveTrap& trap = test::addTrap(*g, {5, 0, 5}, square, c.movtType);
    std::vector<Vector3> pos = track(g, trap, 400);
    std::vector<int> visited = visitedStops(pos, square);
    visited.resize(std::min(visited.size(), c.expected.size()));
    EXPECT_EQ(visited, c.expected) << "MovtType " << c.movtType;
  }
}

TEST(MoveTrap, AZeroStayGoesOnAtOnceAndAZeroSpeedNeverMoves) {
  {
    GameWorld g;
    MoveTrap& trap = test::addTrap(*g, {0, 0, 0}, {{{0.95f, 0, 0}, 5, 0}, {{-0.05f, 0, 0}, 5, 0}});
    const std::vector<Vector3> pos = track(g, trap, 60);
    // Step 0.1: nine moves reach 0.9 (within a step of 0.95), then the way back starts with the
    // very next physics step: no frame without a move.
    const std::vector<int> moving = movingFrames(pos, {0, 0, 0});
    ASSERT_EQ(moving.size(), 60u);
    EXPECT_GT(pos[8].x, pos[9].x);  // frame 10 already moves back
    EXPECT_NEAR(pos[8].x, 0.9f, 1e-4f);
  }
  {
    GameWorld g;
    MoveTrap& trap = test::addTrap(*g, {0, 0, 0}, {{{3, 0, 0}, 0, 0.5f}, {{0, 0, 3}, 2, 0.5f}});
    const std::vector<Vector3> pos = track(g, trap, 100);
    EXPECT_TRUE(movingFrames(pos, {0, 0, 0}).empty());
    EXPECT_EQ(trap.MovtType, 0);
    EXPECT_EQ(trap.routineCount(), 1u);
  }
}

TEST(MoveTrap, ASingleStopIsHeldAndAnEmptyListDoesNothing) {
  {
    GameWorld g;
    MoveTrap& trap = test::addTrap(*g, {0, 0, 0}, {{{2.1f, 0, 0}, 10, 0.2f}});
    const std::vector<Vector3> pos = track(g, trap, 200);
    const std::vector<int> moving = movingFrames(pos, {0, 0, 0});
    ASSERT_EQ(moving.size(), 10u);  // 2.1 units at 0.2 per step rest 0.1 short; then it never moves again
    EXPECT_EQ(trap.MovtType, 0);
    EXPECT_EQ(trap.routineCount(), 1u);
    trap.MoveTo(5);  // a stop that is not there: logged, nothing started
    EXPECT_EQ(trap.routineCount(), 1u);
    EXPECT_EQ(g.log().count("MoveTrap on \"Trap\": no stop 5 (it has 1)"), 1);
  }
  {
    GameWorld g;
    MoveTrap& trap = test::addTrap(*g, {1, 2, 3}, {});
    const std::vector<Vector3> pos = track(g, trap, 20);
    EXPECT_TRUE(movingFrames(pos, {1, 2, 3}).empty());
    EXPECT_EQ(trap.routineCount(), 0u);
    trap.MoveTo(0);
    EXPECT_EQ(trap.routineCount(), 0u);
  }
}

TEST(MoveTrap, AuthoringCommandsFillResetAndCheckTheList) {
  GameWorld g;
  MoveTrap& trap = test::addTrap(*g, {0, 0, 0}, {{{1, 0, 0}, 7, 0.3f}, {{2, 0, 0}, 7, 0.3f}, {{3, 0, 0}, 7, 0.3f}});
  const ComponentKind& kind = trap.kind();
  Transform& points = *trap.PointListRoot;

  kind.findCommand("InputList")->run(trap);  // appends the three children again, with the defaults
  ASSERT_EQ(trap.PlatformList.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(trap.PlatformList[i].PlatformPosition.get(), points.child(static_cast<int>(i % 3)));
  }
  EXPECT_EQ(trap.PlatformList[4].MoveSpeed, 3.f);
  EXPECT_EQ(trap.PlatformList[4].StayTime, 1.5f);

  kind.findCommand("ResetList")->run(trap);
  ASSERT_EQ(trap.PlatformList.size(), 3u);
  EXPECT_EQ(trap.PlatformList[0].MoveSpeed, 3.f);

  g->destroy(points.child(1)->object());
  g.step();
  kind.findCommand("CheckList")->run(trap);
  ASSERT_EQ(trap.PlatformList.size(), 2u);
  EXPECT_EQ(trap.PlatformList[0].PlatformPosition->object().name(), "P0");
  EXPECT_EQ(trap.PlatformList[1].PlatformPosition->object().name(), "P2");
}

}  // namespace
}  // namespace jr
