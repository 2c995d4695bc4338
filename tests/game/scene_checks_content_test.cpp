// The player's jump as the content checks measure it: reach and take-off window against the
// motion the player's per-step code makes (the validate tests in tests/e2e run the checks on
// broken copies of the shipped scenes).

#include <gtest/gtest.h>

#include "game/scene_checks_content.h"

namespace jr {
namespace {

/// The shipped player: a speed curve from +1 to -1 over 0.8 s, scaled by 8, 5 m/s, gravity 12.
JumpArc::Player shipped() {
  JumpArc::Player p;
  p.moveSpeed = 5;
  p.gravity = 12;
  p.curve = AnimationCurve({{0, 1, -2, -2}, {1, -1, -2, -2}});
  p.jumpHeigh = 8;
  p.jumpTime = 0.8f;
  p.radius = 0.5f;
  p.stepOffset = 0.3f;
  p.step = 0.02f;
  return p;
}

TEST(JumpArc, ReachFollowsTheFlightOverLevelAndRaisedGround) {
  // Height over time is 8t - 10t² while the curve runs (peak 1.6 m at 0.4 s, down at 0.8 s),
  // then the fall from -8 m/s under gravity 12. Reach is 5 m/s times the time the feet are at or
  // above the far ground, less what the step-wise motion loses (the steps run a little low: the
  // peak is 1.52 m, not 1.6).
  const JumpArc arc(shipped());
  EXPECT_NEAR(arc.apex(), 1.6f, 0.1f);
  struct Case {
    float rise;
    float flight;  // seconds until the feet come down to that height
  };
  for (const Case& c : {Case{0, 0.8f}, Case{1.0f, 0.6f}, Case{-1.0f, 0.915f}, Case{-3.0f, 1.105f}}) {
    EXPECT_NEAR(arc.reach(c.rise), 5 * c.flight, 0.3f) << "rise " << c.rise;
  }
  EXPECT_EQ(arc.reach(1.7f), 0.f) << "above the peak";
  EXPECT_EQ(arc.window(0.5f, 1.7f), 0.f) << "above the peak";
}

TEST(JumpArc, TheTakeOffWindowIsWhatTheReachLeavesOverTheGap) {
  const JumpArc arc(shipped());
  const float reach = arc.reach(0);
  for (float gap : {1.0f, 2.0f, 2.8f, 3.5f}) EXPECT_NEAR(arc.window(gap, 0), reach - gap, 0.011f) << "gap " << gap;
  EXPECT_EQ(arc.window(reach + 0.05f, 0), 0.f);
  // Up against a wall higher than the step offset the capsule's front must clear the edge: the
  // take-off needs a run-up, so the window is shorter than the reach.
  EXPECT_LT(arc.window(0, 1.0f), arc.reach(1.0f) - 0.5f);
  EXPECT_GT(arc.window(0, 1.0f), 0.f);
}

TEST(JumpArc, ReachGrowsWithTheRunningSpeed) {
  JumpArc::Player fast = shipped();
  fast.moveSpeed = 10;
  EXPECT_NEAR(JumpArc(fast).reach(0), 2 * JumpArc(shipped()).reach(0), 0.25f);
}

}  // namespace
}  // namespace jr
