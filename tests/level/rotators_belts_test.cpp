// Conveyor belts and rotators: constant-rate motion per physics step.

#include <gtest/gtest.h>

#include <cmath>

#include "level/belt.h"
#include "level/level_fixture.h"
#include "level/rolling.h"

namespace jr::test {
namespace {

using BeltTest = LevelTest;

// One row of the belt table. An unturned belt pushes along +Z, so a yaw of 90 turns the push to +X
// and a pitch of 90 turns it to -Y.
struct BeltCase {
  const char* what;
  Vector3 beltEuler;  // orientation of the belt (its forward axis pushes)
  float speed;
  Vector3 perStep;    // expected shift of a body inside per physics step
};

TEST_F(BeltTest, ShiftsWhatStaysInsideAlongItsForwardAxisEachStep) {
  const BeltCase cases[] = {
      {"flat belt, speed 2", {0, 0, 0}, 2.f, {0, 0, 2.f * kStep}},
      {"turned to the right", {0, 90, 0}, 2.f, {2.f * kStep, 0, 0}},
      {"pointing down", {90, 0, 0}, 2.f, {0, -2.f * kStep, 0}},
      {"reversed", {0, 0, 0}, -1.5f, {0, 0, -1.5f * kStep}},
      {"default speed 0", {0, 0, 0}, 0.f, {0, 0, 0}},
  };
  for (const BeltCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own world; otherwise the belts of earlier cases would still be there and
    // add their push.
    makeWorld(TestWorld::defaultConfig());
    // The cube is far larger than the distance travelled (at most 0.04 a step), so the body cannot
    // drift out while it is measured, whichever way the belt is turned.
    SceneObject& belt = box("Belt", {0, 0, 0}, {20, 20, 20}, true);
    belt.transform().setEulerAngles(c.beltEuler);
    belt.addComponent<Belt>()->MoveSpeed = c.speed;
    SceneObject& body = playerBody({0, 0, 0});
    steps(1);  // the pair begins: entry, no push yet
    const Vector3 before = body.transform().position();
    steps(10);
    const Vector3 moved = body.transform().position() - before;
    // At speed 2 a step shifts the body by 2 * 0.02 = 0.04, so ten steps give 0.4. The tolerance
    // absorbs the rounding of ten float additions.
    EXPECT_NEAR(moved.x, c.perStep.x * 10, 1e-4f);
    EXPECT_NEAR(moved.y, c.perStep.y * 10, 1e-4f);
    EXPECT_NEAR(moved.z, c.perStep.z * 10, 1e-4f);
  }
}

TEST_F(BeltTest, LeavesBodiesOutsideItAndTheGeometryItTouchesAlone) {
  // The belt fills y from 0 to 1. The floor's top is at -0.5 + 0.6 = 0.1, so it overlaps the belt,
  // and the crate lies wholly inside. Neither has a PlayerController, while the body that has one
  // hovers far above.
  box("Belt", {0, 0.5f, 0}, {2, 1, 2}, true).addComponent<Belt>()->MoveSpeed = 3.f;
  SceneObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1.2f, 10});  // reaches into the belt
  SceneObject& crate = box("Crate", {0.5f, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
  SceneObject& body = playerBody({0, 5, 0});
  steps(20);
  EXPECT_EQ(body.transform().position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(floor.transform().position(), (Vector3{0, -0.5f, 0}));
  EXPECT_EQ(crate.transform().position(), (Vector3{0.5f, 0.5f, 0}));
}

using RotatorTest = LevelTest;

struct SpinCase {
  const char* what;
  bool ui;
  float speed;
  float frameDt;  // the frame rate must not matter
};

TEST_F(RotatorTest, TurnsBySpeedTimesStepPerPhysicsStep) {
  const SpinCase cases[] = {
      {"Rolling, default speed", false, 50.f, kStep},
      {"Rolling, reversed", false, -30.f, kStep},
      {"Rolling, slow frames", false, 50.f, 0.1f},
      {"RollingUI, default speed", true, 50.f, kStep},
      {"RollingUI, reversed", true, -20.f, 0.05f},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.what);
    makeWorld(TestWorld::defaultConfig());
    SceneObject& o = world().createObject("Spinner");
    Vector3 axis;
    if (c.ui) {
      auto* r = o.addComponent<RollingUI>();
      // Reset comes before the speed is assigned, so nothing it sets can overwrite the speed of
      // the case.
      r->Reset();
      r->RollingSpeed = c.speed;
      // RollingUI turns the opposite way about Z: a positive speed lowers the angle, so 50 gives
      // 50 * 0.02 * 25 = 25 degrees, expected as -25.
      axis = {0, 0, -1};
    } else {
      auto* r = o.addComponent<Rolling>();
      r->Reset();
      r->RollingSpeed = c.speed;
      axis = {0, 1, 0};
    }
    // Frames of 0.1 s make 5 frames with several physics steps each, frames of 0.02 s make 25 with
    // one each. Rounding is needed because the float quotient may fall just below the whole
    // number, and a plain cast would lose a frame.
    world().runFrames(static_cast<int>(std::lround(0.5f / c.frameDt)), c.frameDt);  // 0.5 s: 25 physics steps
    ASSERT_EQ(world().time().stepCount(), 25u);
    const Quaternion expected = Quaternion::euler(axis * (c.speed * kStep * 25));
    EXPECT_EQ(o.transform().localRotation(), expected) << o.transform().localEulerAngles();
  }
}

TEST_F(RotatorTest, AddsToOneEulerAngleOfATiltedObjectAndKeepsTheOthers) {
  SceneObject& a = world().createObject("Turntable");
  SceneObject& b = world().createObject("Ray");
  a.transform().setLocalEulerAngles({30, 10, 20});
  b.transform().setLocalEulerAngles({30, 10, 20});
  auto* r = a.addComponent<Rolling>();
  r->Reset();
  auto* u = b.addComponent<RollingUI>();
  u->Reset();
  u->RollingSpeed = 40;
  steps(7);
  // Seven steps add 50 * 0.02 * 7 = 7 degrees to Y (10 becomes 17); the UI variant takes 40 * 0.02
  // * 7 = 5.6 from Z (20 becomes 14.4).
  EXPECT_EQ(a.transform().localRotation(), Quaternion::euler(30, 10 + 50.f * kStep * 7, 20));
  EXPECT_EQ(b.transform().localRotation(), Quaternion::euler(30, 10, 20 - 40.f * kStep * 7));
}

TEST_F(RotatorTest, StandsStillWhileTheTimeScaleIsZero) {
  SceneObject& o = world().createObject("Spinner");
  auto* r = o.addComponent<Rolling>();
  r->Reset();
  // The object turns first, so the frozen angle differs from the starting one and a reset to the
  // start would show.
  steps(5);
  const Quaternion before = o.transform().localRotation();
  world().time().setTimeScale(0);
  steps(50);
  EXPECT_EQ(o.transform().localRotation(), before);
  world().time().setTimeScale(1);
  steps(1);
  EXPECT_NE(o.transform().localRotation(), before);
}

TEST_F(RotatorTest, SpinsTheChosenObjectNotItself) {
  SceneObject& holder = world().createObject("Holder");
  SceneObject& wheel = world().createObject("Wheel");
  // Reset is not called here: the target is assigned by hand and the speed stays at the
  // component's default of 50, which gives 10 degrees in ten steps.
  holder.addComponent<Rolling>()->RollingObject = &wheel.transform();
  steps(10);
  EXPECT_EQ(holder.transform().localRotation(), Quaternion::identity());
  EXPECT_EQ(wheel.transform().localRotation(), Quaternion::euler(0, 50.f * kStep * 10, 0));
}

}  // namespace
}  // namespace jr::test
