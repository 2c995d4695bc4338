// The player's per-step motion on the real physics: a capsule character controller on box
// colliders, stepped at the fixed 0.02 s, one physics step per frame.

#include <gtest/gtest.h>

#include <cmath>

#include "player/save_script.h"
#include "player_fixture.h"

namespace jr {
namespace {

using test::GameWorld;
using test::kStep;

// One airborne step of 0.02 s changes the expected fall speed by 9.8 × 0.02 = 0.196.
constexpr float kGravity = 9.8f;
constexpr float kRest = 0.08f;  // a capsule resting on a floor sits one skin width above it

// Drops the height, so that horizontal movement can be measured on its own.
Vector2 xz(Vector3 v) { return {v.x, v.z}; }

// The player stays null until a test calls build() or adds its own; pos() and state() need it set.
// Tests that vary the geometry per case make a fresh local GameWorld instead of using g.
struct PlayerTest : ::testing::Test {
  GameWorld g;
  test::Rig rig;
  PlayerController* player = nullptr;

  /// A 40 × 40 floor with its top at y = 0, the rig, and the player resting at `at`.
  void build(Vector3 at = {0, kRest, 0}, float yaw = 0, float pitch = 0) {
    test::addBox(*g, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    rig = test::addRig(*g, yaw, pitch);
    player = &test::addPlayer(*g, at);
  }
  Vector3 pos() const { return player->transform().position(); }
  const std::string& state() const { return player->_ani->currentState(); }
};

TEST_F(PlayerTest, FirstFrameSetupWiresTheRigStoresTheRespawnPointAndClearsTheFreeze) {
  build({1, kRest, 2});
  // Set beforehand, so that the final check proves the first frame cleared it rather than that it
  // was never set.
  PlayerController::DontMove = true;
  g.step();
  EXPECT_EQ(PlayerController::instance.get(), player);
  EXPECT_EQ(player->_cha.get(), player->object().getComponent<CharacterController>());
  EXPECT_EQ(player->_cam.get(), &rig.root->transform());
  EXPECT_FLOAT_EQ(player->CenterHeight, 1.f);
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{1, kRest, 2}));
  EXPECT_FALSE(PlayerController::DontMove);
}

TEST_F(PlayerTest, AxisAndJoystickMergePerAxisAndATieGoesToTheJoystick) {
  build();
  g.step(2);
  struct Case {
    float axis, joystick, expected;
  };
  // The ties have opposite signs, so the sign of the result shows which source won: 0.5 against
  // -0.5 gives the joystick's -0.5. Otherwise the larger magnitude wins from either side: axis 1
  // beats 0.3, joystick -0.9 beats 0.2.
  const Case cases[] = {{0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {1.f, 0.3f, 1.f},
                        {0.2f, -0.9f, -0.9f}, {0.f, 0.f, 0.f},    {-1.f, 1.f, 1.f}};
  for (const Case& c : cases) {
    g.input().setAxis("Vertical", c.axis);
    g.input().setAxis("Horizontal", c.axis);
    player->InputBtJoy({c.joystick, c.joystick});
    EXPECT_EQ(player->InputVertical(), c.expected) << c.axis << " / " << c.joystick;
    EXPECT_EQ(player->InputHorizontal(), c.expected) << c.axis << " / " << c.joystick;
    EXPECT_EQ(PlayerController::MaxAbs(c.axis, c.joystick), c.expected);
  }
  // The merged value drives the capsule: vertical 0.5 against a joystick of -0.5 walks backwards.
  g.input().setAxis("Horizontal", 0);
  g.input().setAxis("Vertical", 0.5f);
  player->InputBtJoy({0, -0.5f});
  const Vector3 before = pos();
  g.step();
  // Full input walks 5 × 0.02 = 0.1 per step, so half input backwards gives -0.05. The requested
  // displacement is checked first, then what the physics made of it, with a looser tolerance.
  EXPECT_NEAR(player->_moveMent.z, -0.5f * 5 * kStep, 1e-6f);
  EXPECT_NEAR(pos().z - before.z, -0.5f * 5 * kStep, 1e-4f);
}

TEST_F(PlayerTest, InputIsClampedToFullSpeedInAnyDirection) {
  build();
  g.step(2);
  struct Case {
    Vector2 joystick;
    float length;  // expected horizontal displacement per step
  };
  // (1, 1) has length 1.41 and is cut to 1, giving 0.1. (0.3, -0.4) has length 0.5 and gives 0.05,
  // which shows that short input is not stretched to full speed.
  const Case cases[] = {{{1, 0}, 0.1f}, {{1, 1}, 0.1f}, {{-1, 1}, 0.1f}, {{0.6f, 0.8f}, 0.1f}, {{0.3f, -0.4f}, 0.05f}};
  for (const Case& c : cases) {
    player->InputBtJoy(c.joystick);
    const Vector3 before = pos();
    g.step();
    const Vector2 moved = xz(pos() - before);
    EXPECT_NEAR(xz(player->_moveMent).length(), c.length, 1e-6f) << c.joystick;
    EXPECT_NEAR(moved.length(), c.length, 1e-4f) << c.joystick;
    // The dot product of two unit vectors is 1 only when they point the same way, so clamping must
    // not bend the direction. Joystick x and y can be compared with world x and z directly because
    // the rig has no yaw here.
    EXPECT_NEAR(dot(moved.normalized(), c.joystick.normalized()), 1.f, 1e-4f) << c.joystick;
  }
}

TEST_F(PlayerTest, TheRigYawTurnsTheInput) {
  build({0, kRest, 0}, 90.f);
  g.step(2);
  player->InputBtJoy({0, 1});  // forward on a rig turned 90 degrees walks along +x
  const Vector3 before = pos();
  g.step();
  EXPECT_NEAR(pos().x - before.x, 0.1f, 1e-4f);
  EXPECT_NEAR(pos().z - before.z, 0.f, 1e-4f);
}

TEST_F(PlayerTest, ATiltedRigDropsTheVerticalPartAndTiltsTheFacing) {
  for (float a : {-30.f, 15.f, 45.f}) {
    GameWorld local;
    test::addBox(*local, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    test::Rig tilted = test::addRig(*local);
    tilted.root->transform().setEulerAngles({a, 0, 0});
    PlayerController& p = test::addPlayer(*local, {0, kRest, -10});
    local.step(2);
    p.InputBtJoy({0, 1});
    const Vector3 before = p.transform().position();
    local.step();
    // Only the horizontal part of the tilted forward vector remains, and it is not stretched back
    // to full length: at 45 degrees the step is 0.1 × 0.707 = 0.0707.
    const float expected = 5 * kStep * std::cos(a * kDeg2Rad);
    EXPECT_NEAR(p._moveMent.z, expected, 1e-6f) << a;
    EXPECT_NEAR(p._moveMent.x, 0.f, 1e-6f) << a;
    EXPECT_NEAR(p.transform().position().z - before.z, expected, 1e-4f) << a;
    // Facing is checked only after the input has been held for many steps. Starting at z = -10
    // leaves room for them: 60 steps of at most 0.1 cover 6 units, well inside the floor's edge at
    // 20.
    local.step(60);
    EXPECT_LT(angle(p.transform().forward(), tilted.root->transform().forward()), 0.5f) << a;
  }
}

TEST_F(PlayerTest, ATinyInputIdlesAndTurnsOnlyWhileTheDirectionItselfIsNotZero) {
  build();
  g.step(2);
  struct Case {
    float joystick;
    const char* state;
    bool turns;
  };
  // The run/idle test compares the speed-scaled vector (× 5) with zero, the turn the direction.
  const Case cases[] = {{5e-6f, "跑步", false}, {1.5e-6f, "待机", false}, {2e-5f, "跑步", true}};
  // Both comparisons with zero have a tolerance. 1.5e-6 scales to 7.5e-6 and still counts as zero;
  // 5e-6 scales to 2.5e-5 and runs, though the direction itself is too small to turn; 2e-5 passes
  // both.
  for (const Case& c : cases) {
    // Start each case from the same facing, or a turn left by an earlier case would count for this
    // one.
    player->transform().setRotation(Quaternion::identity());
    player->InputBtJoy({c.joystick, 0});
    g.step(2);  // the state follows on the step after the input
    EXPECT_EQ(state(), c.state) << c.joystick;
    EXPECT_EQ(player->transform().rotation() != Quaternion::identity(), c.turns) << c.joystick;
  }
}

TEST_F(PlayerTest, StandingStillOnFlatGroundMovesNothingAndAccumulatesNoGravity) {
  build();
  g.step(2);
  const Vector3 start = pos();
  for (int i = 0; i < 50; ++i) {
    g.step();
    // Exact equality is intended: a tiny sink or slide per step would pass a tolerance and still
    // add up over time.
    ASSERT_EQ(pos(), start) << i;
    ASSERT_EQ(player->FullSpeed, 0.f);
    ASSERT_TRUE(player->PlayerOnTheGrounded);
  }
  EXPECT_EQ(player->_moveMent, Vector3::zero());
  EXPECT_EQ(state(), "待机");
  EXPECT_EQ(player->MoveDirector, Vector3::zero());
  EXPECT_EQ(player->MoveMent, Vector3::zero());
}

TEST_F(PlayerTest, WalkingOffALedgeFallsWithNTimesGravityAfterNAirborneSteps) {
  // The top spans x from -10 to 0 and nothing lies below it, so a player starting at -1 walks off
  // after about ten steps of 0.1 and never lands again.
  test::addBox(*g, "Ledge", {-5, -0.5f, 0}, {10, 1, 6});
  rig = test::addRig(*g);
  player = &test::addPlayer(*g, {-1, kRest, 0});
  g.step(2);
  player->InputBtJoy({1, 0});
  int airborne = 0;
  for (int i = 0; i < 200 && airborne < 20; ++i) {
    const Vector3 before = pos();
    g.step();
    if (player->PlayerOnTheGrounded) {
      ASSERT_EQ(airborne, 0) << "landed again";
      continue;
    }
    ++airborne;
    // The speed grows by 0.196 with each airborne step, for example -0.588 after the third.
    EXPECT_NEAR(player->FullSpeed, -airborne * kGravity * kStep, 1e-4f) << airborne;
    EXPECT_EQ(state(), "跳跃") << airborne;
    if (airborne == 1) {
      // Air requested after run in the same step: the air state wins. The first airborne step
      // moves the capsule down by g × Δ².
      EXPECT_NEAR(player->_moveMent.y, -kGravity * kStep * kStep, 1e-6f);
      EXPECT_NEAR(pos().y - before.y, -kGravity * kStep * kStep, 1e-5f);
    }
  }
  // Fails if the loop ran out of its 200 steps before the player had been in the air for 20.
  EXPECT_EQ(airborne, 20);
}

TEST_F(PlayerTest, TheProbeReachesTwoSkinWidthsBelowTheOrigin) {
  struct Case {
    float height;
    bool grounded;
  };
  // Two skin widths are 0.16, so 0.15 and 0.17 sit just either side of the limit. Each height gets
  // its own world and a single step, so the result comes from the starting height and not from a
  // fall.
  for (const Case& c : {Case{0.08f, true}, Case{0.15f, true}, Case{0.17f, false}, Case{0.6f, false}}) {
    GameWorld local;
    test::addBox(*local, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    test::addRig(*local);
    PlayerController& p = test::addPlayer(*local, {0, c.height, 0});
    local.step();
    EXPECT_EQ(p.PlayerOnTheGrounded, c.grounded) << c.height;
    EXPECT_EQ(p._hit.collider != nullptr, c.grounded) << c.height;
    EXPECT_NEAR(p.FullSpeed, c.grounded ? 0.f : -kGravity * kStep, 1e-6f) << c.height;
  }
}

TEST_F(PlayerTest, OnASlopeTheStepLiesInTheSurface) {
  for (float theta : {10.f, 20.f, 25.f}) {
    GameWorld local;
    // A ramp rising toward +z; its top face has the normal (0, cos θ, -sin θ).
    test::addBox(*local, "Ramp", {0, 0, 0}, {10, 1, 30}, {-theta, 0, 0});
    test::addRig(*local);
    const float t = theta * kDeg2Rad;
    const Vector3 normal{0, std::cos(t), -std::sin(t)};
    // Half the ramp's thickness along the normal reaches the top face above its centre; the extra
    // 0.3 lets the capsule drop onto it.
    PlayerController& p = test::addPlayer(*local, normal * 0.5f + Vector3{0, 0.3f, 0});
    local.step(60);  // lands and settles
    ASSERT_TRUE(p.PlayerOnTheGrounded) << theta;
    EXPECT_LT(distance(p._hit.normal, normal), 1e-4f) << theta;

    const Vector3 rest = p.transform().position();
    local.step(20);
    EXPECT_EQ(p.transform().position(), rest) << "no input, no motion at " << theta;

    struct Dir {
      Vector2 joystick;
      Vector3 expected;  // the displacement projected onto the surface
    };
    const float c = std::cos(t), s = std::sin(t);
    // Projecting a flat step of 0.1 onto the slope shortens it by cos θ: at 20 degrees it is 0.094
    // long, rising 0.032 and advancing 0.088. A sideways step already lies in the surface and
    // keeps its full 0.1.
    const Dir dirs[] = {{{0, 1}, Vector3{0, s, c} * (0.1f * c)},
                        {{0, -1}, Vector3{0, -s, -c} * (0.1f * c)},
                        {{1, 0}, Vector3{0.1f, 0, 0}}};
    for (const Dir& d : dirs) {
      p.InputBtJoy(d.joystick);
      const Vector3 before = p.transform().position();
      local.step();
      EXPECT_NEAR(distance(p._moveMent, d.expected), 0.f, 1e-5f) << theta << " " << d.joystick;
      EXPECT_NEAR(std::fabs(dot(p._moveMent, normal)), 0.f, 1e-5f);
      EXPECT_NEAR(distance(p.transform().position() - before, d.expected), 0.f, 2e-3f) << theta << " " << d.joystick;
    }
  }
}

TEST_F(PlayerTest, TheFreezeStopsEverythingAndTheFallSpeedSurvivesIt) {
  build({0, 6, 0});
  // Ten steps fall only about 0.22 in all (0.00392 × 55), so from a height of 6 the player is
  // still far above the floor.
  g.step(10);  // ten airborne steps
  ASSERT_FALSE(player->PlayerOnTheGrounded);
  const float fall = player->FullSpeed;
  EXPECT_NEAR(fall, -10 * kGravity * kStep, 1e-4f);
  const Vector3 frozenAt = pos();
  const Quaternion facing = player->transform().rotation();
  const auto changes = player->_ani->stateChanges();

  PlayerController::DontMove = true;
  // Joystick and axis both ask for movement, so standing still can only come from the freeze.
  player->InputBtJoy({1, 1});
  g.input().setAxis("Vertical", 1);
  g.step(30);
  EXPECT_EQ(pos(), frozenAt);
  EXPECT_EQ(player->FullSpeed, fall);
  EXPECT_EQ(player->transform().rotation(), facing);
  EXPECT_EQ(player->_ani->stateChanges(), changes);

  PlayerController::DontMove = false;
  g.input().setAxis("Vertical", 0);
  player->InputBtJoy({0, 0});
  g.step();
  EXPECT_NEAR(player->FullSpeed, fall - kGravity * kStep, 1e-5f);

  // Frozen again and put onto the floor: the first step after the freeze finds ground and
  // zeroes the speed.
  PlayerController::DontMove = true;
  g.step(5);
  player->transform().setPosition({0, kRest, 0});
  PlayerController::DontMove = false;
  const float before = player->FullSpeed;
  // Ten steps before the freeze and one after it give about -2.16, so the zero below is a real
  // reset and not a speed that was already small.
  ASSERT_LT(before, -2.f);
  g.step();
  EXPECT_TRUE(player->PlayerOnTheGrounded);
  EXPECT_EQ(player->FullSpeed, 0.f);
}

TEST_F(PlayerTest, TheFreezeHoldsTheJumpClock) {
  build();
  player->JumpCurve = AnimationCurve::constant(0, 1, 1);
  player->JumpTime = 8 * kStep;
  // Lets the player settle on the ground first, since a jump asked for in the air is refused.
  g.step(2);
  player->ButtonJump();
  g.step(3);
  ASSERT_TRUE(player->CharInJump);
  // Each step adds 1/8 to the clock, so three give 0.375, which a float holds exactly.
  EXPECT_EQ(player->Timer, 0.375f);
  PlayerController::DontMove = true;
  // Far more than the eight steps the clock needs to reach 1, so a clock that ran during the
  // freeze would have ended the jump.
  g.step(20);
  EXPECT_TRUE(player->CharInJump);
  EXPECT_EQ(player->Timer, 0.375f);
  PlayerController::DontMove = false;
  g.step();
  // One more eighth on top of 0.375: the clock resumes where it stopped, neither restarting nor
  // catching up on the frozen time.
  EXPECT_EQ(player->Timer, 0.5f);
}

}  // namespace
}  // namespace jr
