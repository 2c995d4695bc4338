// The free-look camera: turning with the right mouse button within the pitch limits, roll forced
// to 0, and the U key lift.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input.h"
#include "panels/panels_fixture.h"
#include "viewer/look_camera.h"

namespace jr {
namespace {

// Angles read back in 0..360; compares modulo a full turn.
void expectAngle(float actual, float expected, const char* what) {
  // fmod keeps the sign of the difference and leaves it within one turn; the next two lines fold
  // it into -180..180. So 359.995 against 0 becomes -0.005 and passes, where a plain comparison
  // would fail.
  float d = std::fmod(actual - expected, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  EXPECT_NEAR(d, 0.f, 0.01f) << what << ": " << actual << " vs " << expected;
}

// Each test gets a new camera on its own object and starts after one frame has already run.
struct LookCameraTest : test::PanelsTest {
  LookCamera* cam = nullptr;
  Input& input() { return world().system<Input>(); }
  LookCameraTest() {
    cam = world().createObject("Viewer").addComponent<LookCamera>();
    world().frame(0.1f);
  }
  /// One frame with the right button held and this frame's mouse movement.
  void drag(float x, float y) {
    input().setMouseButton(1, true);
    input().setAxis("Mouse X", x);
    input().setAxis("Mouse Y", y);
    world().frame(0.1f);
  }
};

TEST_F(LookCameraTest, PitchStopsAtTheLimitsAndNeverReachesNinety) {
  struct Case {
    std::vector<float> dragsY;  // vertical mouse movement per frame
    float rotY;                 // accumulated pitch afterwards
  };
  // At the default sensitivity one unit of movement adds 5 degrees, so 17.8 gives 89 and 17.9
  // gives exactly the 89.5 limit. The sum itself is clamped each frame: after 1000 it holds 89.5,
  // and -1 brings it to 84.5 at once.
  const Case cases[] = {
      {{1.f}, 5.f},
      {{10.f, 10.f}, 89.5f},
      {{17.9f}, 89.5f},
      {{17.8f}, 89.f},
      {{1000.f}, 89.5f},
      {{-1000.f}, -89.5f},
      {{1000.f, -1.f}, 84.5f},   // back from the limit at once
      {{-20.f, 2.f}, -79.5f},
  };
  for (const Case& c : cases) {
    // The cases share one camera and rotY accumulates across frames, so both it and the transform
    // go back to zero first.
    cam->rotY = 0;
    cam->transform().setLocalEulerAngles(Vector3::zero());
    for (float y : c.dragsY) drag(0, y);
    EXPECT_FLOAT_EQ(cam->rotY, c.rotY);
    // The transform's x angle is the negated rotY: a rotY of 5 may read back as 355.
    expectAngle(cam->transform().localEulerAngles().x, -c.rotY, "pitch");
  }
}

TEST_F(LookCameraTest, YawFollowsTheHorizontalMovementAndRollIsForcedToZero) {
  cam->transform().setLocalEulerAngles({10, 20, 30});
  // Even without movement, a held button rewrites all three angles: pitch comes from rotY, still
  // 0, and replaces the 10, while yaw continues from the transform's own 20.
  drag(0, 0);
  const Vector3 e = cam->transform().localEulerAngles();
  expectAngle(e.x, 0, "pitch");  // -rotY
  expectAngle(e.y, 20, "yaw");
  expectAngle(e.z, 0, "roll");
  cam->mouseSensitivityX = 2;
  drag(3, 0);
  expectAngle(cam->transform().localEulerAngles().y, 26, "yaw");
  // 26 - 20 * 2 = -14, which may read back as 346.
  drag(-20, 0);
  expectAngle(cam->transform().localEulerAngles().y, -14, "yaw");
}

TEST_F(LookCameraTest, WithoutTheRightButtonNothingTurns) {
  cam->transform().setLocalEulerAngles({10, 20, 30});
  // The left button is held and both axes move, yet even the roll of 30 must survive.
  input().setMouseButton(0, true);
  input().setAxis("Mouse X", 5);
  input().setAxis("Mouse Y", 5);
  world().frame(0.1f);
  EXPECT_FLOAT_EQ(cam->rotY, 0);
  const Vector3 e = cam->transform().localEulerAngles();
  expectAngle(e.x, 10, "pitch");
  expectAngle(e.y, 20, "yaw");
  expectAngle(e.z, 30, "roll");
}

TEST_F(LookCameraTest, HoldingUPutsTheCameraAtHeight3500EveryFrameAndReleasingLeavesItThere) {
  cam->transform().setLocalPosition({1, 2, 3});
  world().frame(0.1f);
  EXPECT_EQ(cam->transform().localPosition(), (Vector3{1, 2, 3}));
  input().setKey(Key::U, true);
  world().frame(0.1f);
  EXPECT_EQ(cam->transform().localPosition(), (Vector3{0, 3500, 0}));
  // Moved away while U is still down, the camera must be put back by the next frame, so the lift
  // is not tied to the key press alone.
  cam->transform().setLocalPosition({5, 5, 5});
  world().frame(0.1f);
  EXPECT_EQ(cam->transform().localPosition(), (Vector3{0, 3500, 0}));
  input().setKey(Key::U, false);
  world().frame(0.1f);
  EXPECT_EQ(cam->transform().localPosition(), (Vector3{0, 3500, 0}));
  cam->transform().setLocalPosition({5, 5, 5});
  world().frame(0.1f);
  EXPECT_EQ(cam->transform().localPosition(), (Vector3{5, 5, 5}));
}

}  // namespace
}  // namespace jr
