// The jump (requests, refusals, the curve timeline), riding moving traps (translation and rotation,
// leaving) and the respawn move, on the real physics at the fixed step.

#include <gtest/gtest.h>

#include <cmath>

#include "player/destro_self.h"
#include "player/game_ui_manager.h"
#include "player/save_script.h"
#include "player_fixture.h"

namespace jr {
namespace {

using test::GameWorld;
using test::kStep;

constexpr float kGravity = 9.8f;
constexpr float kRest = 0.08f;

const char* const kOnTrap = "角色踩在了移动陷阱上";
const char* const kFirstOnTrap = "第一次踩上移动陷阱，创建定位坐标";
const char* const kLeftTrap = "角色离开了移动陷阱，销毁定位坐标";

struct JumpTest : ::testing::Test {
  GameWorld g;
  PlayerController* player = nullptr;
  void SetUp() override {
    test::addBox(*g, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    test::addRig(*g);
    player = &test::addPlayer(*g, {0, kRest, 0});
    player->JumpVoice = g->system<Audio>().createClip("jump", 0.5f);
    g.step(2);
    g.log().clearLines();
    g.host->clear();
  }
  int adCalls() const {
    int n = 0;
    for (const auto& c : g.host->calls()) n += c.method == "ShowADOnBack";
    return n;
  }
};

TEST_F(JumpTest, ARequestInTheAirIsRefusedButStillAsksTheHost) {
  player->transform().setPosition({0, 5, 0});
  g.step();
  ASSERT_FALSE(player->PlayerOnTheGrounded);
  g.log().clearLines();
  const size_t objects = g->objectCount();
  player->ButtonJump();
  EXPECT_EQ(g.log().lines(), (std::vector<std::string>{"跳跃", "在空中，不能跳跃"}));
  EXPECT_EQ(adCalls(), 1);
  EXPECT_FALSE(player->CharInJump);
  EXPECT_EQ(g->objectCount(), objects);
}

TEST_F(JumpTest, TheKeyAndTheButtonInOneFrameGiveOneJumpAndTwoHostCalls) {
  auto* ui = g->createObject("UI").addComponent<GameUIManager>();
  g.step();
  g.log().clearLines();
  g.input().setKey(Key::Space, true);
  ui->PlayerJump();  // the button, between frames
  g.step();          // the key, in the frame
  EXPECT_EQ(g.log().lines(), (std::vector<std::string>{"跳跃", "跳跃", "在跳跃中，不能多段跳"}));
  EXPECT_EQ(adCalls(), 2);
  EXPECT_TRUE(player->CharInJump);
  // Held, the key does not ask again; a new press during the jump is refused.
  g.step();
  EXPECT_EQ(adCalls(), 2);
  g.input().setKey(Key::Space, false);
  g.step();
  g.input().setKey(Key::Space, true);
  g.step();
  EXPECT_EQ(adCalls(), 3);
  EXPECT_EQ(g.log().count("在跳跃中，不能多段跳"), 2);
}

TEST_F(JumpTest, AnAcceptedJumpPlaysItsSoundOnAThrowAwayObject) {
  g->store().setInt("音效_Slider", 7);
  player->ButtonJump();
  SceneObject* sound = g->find("跳跃声音");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->transform().position(), player->transform().position());
  EXPECT_EQ(sound->transform().parent(), nullptr);
  ASSERT_NE(sound->getComponent<DestroSelf>(), nullptr);
  const AudioSource* aud = sound->getComponent<AudioSource>();
  ASSERT_NE(aud, nullptr);
  EXPECT_EQ(aud->clip, player->JumpVoice);
  EXPECT_TRUE(aud->isPlaying());
  EXPECT_FLOAT_EQ(aud->volume, 0.7f);
  g.step(24);  // 0.48 s
  EXPECT_NE(g->find("跳跃声音"), nullptr);
  g.step(2);
  EXPECT_EQ(g->find("跳跃声音"), nullptr);
}

TEST_F(JumpTest, TheTimelineFollowsTheCurveAtTheNormalizedClock) {
  // Clock step Δ / JumpTime = 1/8 exactly; speed = 5 × (1 - clock), 0 after the last key.
  player->JumpCurve = AnimationCurve::linear(0, 1, 1, 0);
  player->JumpTime = 8 * kStep;
  player->JumpHeigh = 5;
  const float startY = player->transform().position().y;
  player->ButtonJump();
  for (int k = 1; k <= 10; ++k) {
    const Vector3 before = player->transform().position();
    g.step();
    const float clock = 0.125f * static_cast<float>(k);
    const float speed = 5.f * std::max(0.f, 1.f - clock);
    EXPECT_EQ(player->Timer, clock) << k;
    EXPECT_NEAR(player->FullSpeed, speed, 1e-5f) << k;
    EXPECT_NEAR(player->_moveMent.y, speed * kStep, 1e-6f) << k;
    EXPECT_NEAR(player->transform().position().y - before.y, speed * kStep, 1e-4f) << k;
    EXPECT_EQ(player->_ani->currentState(), "跳跃") << k;
    // The clock passes 1 at step 8; the step that starts above 1 (the tenth) is the last.
    EXPECT_EQ(player->CharInJump, k < 10) << k;
  }
  EXPECT_NEAR(player->transform().position().y - startY, 0.35f, 1e-3f);  // 0.1 × (8 − 36/8)
  g.step();
  EXPECT_FALSE(player->PlayerOnTheGrounded);
  EXPECT_NEAR(player->FullSpeed, -kGravity * kStep, 1e-6f);
}

TEST_F(JumpTest, LandingBeforeTheClockEndsKeepsTheCurveInCharge) {
  // A curve that pushes down: the capsule stays on the floor, yet the speed follows the curve.
  player->JumpCurve = AnimationCurve::constant(0, 1, -1);
  player->JumpTime = 8 * kStep;
  player->ButtonJump();
  for (int k = 1; k <= 10; ++k) {
    g.step();
    EXPECT_TRUE(player->PlayerOnTheGrounded) << k;
    EXPECT_FLOAT_EQ(player->FullSpeed, -5.f) << k;
  }
  g.step();
  EXPECT_FALSE(player->CharInJump);
  EXPECT_EQ(player->FullSpeed, 0.f);
}

// ---------------------------------------------------------------------------------------------
// Riding

/// Turns its object about world up by `degreesPerStep` after every physics step (as a trap moves).
class TestSpinner : public Component {
 public:
  float degreesPerStep = 1;
  void onStart() override { startRoutine(spin()); }
  Routine spin() {
    for (;;) {
      co_await nextStep();
      transform().setRotation(Quaternion::euler(0, degreesPerStep, 0) * transform().rotation());
    }
  }
};

struct RideTest : ::testing::Test {
  GameWorld g;
  PlayerController* player = nullptr;
  void addPlayerAt(Vector3 p) {
    test::addRig(*g);
    player = &test::addPlayer(*g, p);
  }
  /// Steps until the player stands on something (at most `limit` steps); the steps taken.
  int land(int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      g.step();
      if (player->PlayerOnTheGrounded) return i;
    }
    return -1;
  }
};

TEST_F(RideTest, APlatformMovingAtConstantSpeedCarriesTheCharacterFromTheSecondStepOn) {
  // 1 unit per second along +x: 0.02 per physics step.
  MoveTrap& trap = test::addTrap(*g, {0, -0.25f, 0}, {{{30, -0.25f, 0}, 1, 0}}, 0, {4, 0.5f, 4});
  addPlayerAt({0, 0.3f, 0});
  ASSERT_GT(land(), 0);
  // The landing step: both lines, nothing added.
  EXPECT_EQ(g.log().count(kOnTrap), 1);
  EXPECT_EQ(g.log().count(kFirstOnTrap), 1);
  EXPECT_EQ(player->_moveMent.x, 0.f);
  ASSERT_TRUE(player->TrapPoint);
  EXPECT_EQ(player->TrapPoint->transform().parent(), &trap.MoveObject->object().transform());

  const float offset = player->transform().position().x - trap.MoveObject->position().x;
  for (int i = 0; i < 100; ++i) {
    g.step();
    ASSERT_TRUE(player->PlayerOnTheGrounded) << i;
    ASSERT_NEAR(player->_moveMent.x, 0.02f, 1e-5f) << i;
  }
  EXPECT_EQ(g.log().count(kOnTrap), 101);
  EXPECT_EQ(g.log().count(kFirstOnTrap), 1);
  // Carried step for step: the character stays where it stood on the platform.
  EXPECT_NEAR(player->transform().position().x - trap.MoveObject->position().x, offset, 1e-3f);

  // Own input adds to the carried displacement.
  player->InputBtJoy({1, 0});
  g.step();
  EXPECT_NEAR(player->_moveMent.x, 0.02f + 0.1f, 1e-5f);
}

TEST_F(RideTest, ARotatingPlatformCarriesTheCharacterAroundItsAxis) {
  g.tw.registry.add<TestSpinner>("TestSpinner");
  SceneObject& disc = test::addBox(*g, "Disc", {0, -0.25f, 0}, {12, 0.5f, 12}, {}, "Moving trap");
  disc.addComponent<TestSpinner>()->degreesPerStep = 1.f;
  addPlayerAt({3, 0.3f, 0});
  ASSERT_GT(land(), 0);
  const Vector3 local = disc.transform().inverseTransformPoint(player->transform().position());
  const Quaternion start = disc.transform().rotation();
  g.step(90);
  const Vector3 now = player->transform().position();
  // Carried a quarter turn with the disc, from +x toward -z. The foot point is taken before each
  // move, so the carrying runs one step late and the character drifts outward slowly
  // (about 0.001 per step at 3 units and 1 degree per step).
  const float turned = angle(start, disc.transform().rotation());
  EXPECT_NEAR(turned, 90.f, 0.5f);
  const float carried = std::atan2(-now.z, now.x) * kRad2Deg;
  EXPECT_NEAR(carried, turned, 2.f);
  EXPECT_NEAR((Vector2{now.x, now.z}).length(), 3.f, 0.1f);
  const Vector3 drift = disc.transform().inverseTransformPoint(now) - local;
  EXPECT_LT((Vector2{drift.x, drift.z}).length(), 0.15f);
}

TEST_F(RideTest, JumpingOffDestroysTheLocatorAndLandingAgainMakesANewOne) {
  // A platform that holds still (its one stop is where it is); its marker's collider is gone
  // after the first frame.
  test::addTrap(*g, {0, -0.25f, 0}, {{{0, -0.25f, 0}, 1, 10}}, 0, {6, 0.5f, 6});
  g.step();
  addPlayerAt({0, 0.3f, 0});
  ASSERT_GT(land(), 0);
  g.step(3);
  ASSERT_TRUE(player->TrapPoint);
  Ref<SceneObject> locator = player->TrapPoint;

  player->JumpCurve = AnimationCurve::linear(0, 1, 1, -1);
  player->JumpTime = 20 * kStep;
  player->ButtonJump();
  int steps = 0;
  while (player->PlayerOnTheGrounded && steps < 10) {
    g.step();
    ++steps;
  }
  ASSERT_FALSE(player->PlayerOnTheGrounded);
  EXPECT_EQ(g.log().count(kLeftTrap), 1);
  EXPECT_FALSE(player->TrapPoint);
  EXPECT_FALSE(locator);  // destroyed at the end of that frame
  g.step(5);
  EXPECT_EQ(g.log().count(kLeftTrap), 1);  // only the first airborne step logs

  ASSERT_GT(land(200), 0);
  EXPECT_EQ(g.log().count(kFirstOnTrap), 2);
  EXPECT_TRUE(player->TrapPoint);
}

TEST_F(RideTest, AnUntaggedFloorLeavesTheLocatorWhereItWas) {
  test::addTrap(*g, {0, -0.25f, 0}, {{{0, -0.25f, 0}, 1, 10}}, 0, {2, 0.5f, 2});
  test::addBox(*g, "Floor", {2.4f, -0.25f, 0}, {3, 0.5f, 2});  // overlaps the platform's edge
  g.step();
  addPlayerAt({0, 0.3f, 0});
  ASSERT_GT(land(), 0);
  Ref<SceneObject> locator = player->TrapPoint;
  ASSERT_TRUE(locator);
  player->InputBtJoy({1, 0});
  for (int i = 0; i < 30; ++i) {
    g.step();
    ASSERT_TRUE(player->PlayerOnTheGrounded) << i;
  }
  EXPECT_GT(player->transform().position().x, 1.6f);
  EXPECT_EQ(player->TrapPoint, locator);
  EXPECT_TRUE(locator);
  EXPECT_EQ(g.log().count(kLeftTrap), 0);
}

// ---------------------------------------------------------------------------------------------
// Respawn

struct RespawnTest : ::testing::Test {
  GameWorld g;
  PlayerController* player = nullptr;
  void SetUp() override {
    test::addBox(*g, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    test::addRig(*g);
    player = &test::addPlayer(*g, {0, 8, 0});
    g.step(10);  // falling: ten airborne steps
  }
};

TEST_F(RespawnTest, LoadLogsTheTargetAndMovesAfterTwoWaitsOfATenthOfASecond) {
  struct Case {
    Vector3 target;
    bool groundedAfter;
  };
  for (const Case& c : {Case{{2.04f, 0, -3}, true}, Case{{2.04f, 5, -3}, false}}) {
    SCOPED_TRACE(c.target.y);
    PlayerController::DontMove = false;
    player->transform().setPosition({0, 8, 0});
    g.step();
    const float fall = player->FullSpeed;
    ASSERT_LT(fall, 0.f);

    SaveScript::SavePoint = c.target;
    g.log().clearLines();
    const Vector3 before = player->transform().position();
    const double t0 = g->time().time();
    SaveScript::Load();
    EXPECT_EQ(g.log().lines(), (std::vector<std::string>{c.target.y == 0 ? "重载到坐标(2.0, 0.0, -3.0)" : "重载到坐标(2.0, 5.0, -3.0)"}));
    EXPECT_TRUE(PlayerController::DontMove);
    EXPECT_EQ(player->transform().position(), before);  // nothing moves before the first wait ends

    player->InputBtJoy({1, 0});
    double teleportedAt = -1, releasedAt = -1;
    for (int i = 0; i < 30 && releasedAt < 0; ++i) {
      g.step();
      const double t = g->time().time() - t0;
      if (teleportedAt < 0 && player->transform().position() != before) {
        teleportedAt = t;
        EXPECT_EQ(player->transform().position(), c.target);
      }
      if (teleportedAt >= 0 && !PlayerController::DontMove) releasedAt = t;
      if (PlayerController::DontMove && teleportedAt >= 0) {
        EXPECT_EQ(player->transform().position(), c.target);
      }
    }
    EXPECT_GE(teleportedAt, 0.1 - 1e-6);
    EXPECT_LT(teleportedAt, 0.1 + kStep + 1e-6);
    EXPECT_GE(releasedAt - teleportedAt, 0.1 - kStep - 1e-6);
    EXPECT_LT(releasedAt - teleportedAt, 0.1 + kStep + 1e-6);
    EXPECT_EQ(player->FullSpeed, fall);  // frozen the whole time
    // The released step: ground zeroes the fall speed, air keeps it and adds gravity.
    player->InputBtJoy({0, 0});
    g.step();
    if (c.groundedAfter) {
      EXPECT_TRUE(player->PlayerOnTheGrounded);
      EXPECT_EQ(player->FullSpeed, 0.f);
    } else {
      EXPECT_FALSE(player->PlayerOnTheGrounded);
      EXPECT_NEAR(player->FullSpeed, fall - kGravity * kStep, 1e-5f);
    }
  }
}

TEST_F(RespawnTest, WithoutACheckpointTheStartIsTheRespawnPoint) {
  EXPECT_EQ(SaveScript::SavePoint, (Vector3{0, 8, 0}));
  player->transform().setPosition({5, 0, 5});
  SaveScript::Load();
  g.step(15);
  EXPECT_EQ(g.log().count("重载到坐标(0.0, 8.0, 0.0)"), 1);
  EXPECT_FALSE(PlayerController::DontMove);
  EXPECT_NEAR(player->transform().position().y, 8.f, 0.2f);
}

TEST(Respawn, LoadWithoutAPlayerDoesNothing) {
  GameWorld g;
  SaveScript::Load();
  EXPECT_TRUE(g.log().lines().empty());
  EXPECT_FALSE(PlayerController::DontMove);
}

}  // namespace
}  // namespace jr
