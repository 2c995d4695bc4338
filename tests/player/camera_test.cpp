// The camera rig (follow, orbit drags, pitch limits, hiding the mesh) and the mouse camera.

#include <cmath>
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "player/camera_control.h"
#include "player/camera_controller.h"
#include "player/click_event.h"
#include "player_fixture.h"

namespace jr {
namespace {

using test::GameWorld;
using test::kStep;

// Drives two camera schemes through fixed steps and checks the angles, positions and field of view
// that result. RigTest builds a floor, a rig, a player and a canvas-wide drag area; drags change
// the pitch held in ClickEvent and the yaw of the rig root, while CameraController keeps the root
// on the player. MouseCameraTest needs only a camera with a CameraControl, fed by mouse axes and
// buttons. Both set-ups end with one step, so start-up code has run before a test reads or changes
// anything.
struct RigTest : ::testing::Test {
  GameWorld g;
  test::Rig rig;
  PlayerController* player = nullptr;
  ClickEvent* click = nullptr;

  // The pitch is in degrees and may be negative; start-up reads it back from the pivot in the
  // final step, so rig, player and drag area must all exist before that step.
  void build(float pitch) {
    test::addBox(*g, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    rig = test::addRig(*g, 0, pitch);
    player = &test::addPlayer(*g, {0, 0.08f, 0});
    SceneObject& canvas = g->createObject("Canvas");
    canvas.addRect();
    canvas.addComponent<Canvas>();
    SceneObject& area = g->createObject("DragArea", &canvas.transform());
    stretchToParent(area.addRect());
    area.addComponent<Image>()->color = Color::clear();
    click = area.addComponent<ClickEvent>();
    g.step();
  }
  /// One drag movement with the mouse axes at (mx, my), through the hook as the UI calls it.
  void drag(float mx, float my) {
    // The axes are set immediately before the direct call, with no step between, so the hook sees
    // exactly these values; the PointerEvent itself stays empty.
    g.input().setAxis("Mouse X", mx);
    g.input().setAxis("Mouse Y", my);
    click->onDrag(PointerEvent{});
  }
};

TEST_F(RigTest, SetupReadsThePivotPitchInZeroTo360) {
  struct Case {
    float configured;
    float read;
    const char* line;
  };
  for (const Case& c : {Case{20, 20, "视点的俯视角度为：20"}, Case{-10, 350, "视点的俯视角度为：350"}}) {
    // A fresh world per case gives each ClickEvent its own start-up and log, so the count of 1
    // belongs to this case alone.
    GameWorld local;
    test::addRig(*local, 0, c.configured);
    test::addPlayer(*local, {});
    auto* ce = local->createObject("Drag").addComponent<ClickEvent>();
    local.step();
    EXPECT_NEAR(ce->X_Angles, c.read, 1e-3f);
    EXPECT_EQ(local.log().count(c.line), 1) << c.configured;
    EXPECT_EQ(ClickEvent::instance.get(), ce);
    EXPECT_EQ(ce->_cam.get(), &CameraController::instance->transform());
  }
}

TEST_F(RigTest, APitchReadAs350ClampsTo80OnTheFirstDrag) {
  build(-10);
  // Even a drag without movement applies the limits: 350 − 0 lies above 80 and is not first turned
  // back into −10, so the view jumps to 80.
  drag(0, 0);
  EXPECT_EQ(click->X_Angles, 80.f);
  EXPECT_EQ(rig.pivot->transform().localRotation(), Quaternion::euler(80, 0, 0));
}

TEST_F(RigTest, DragsPitchWithinMinus60To80AndYawTheRoot) {
  build(20);
  click->MoveSpeed = 200;  // sensitivity 3
  struct Case {
    float mx, my;
    float pitch;  // X_Angles after the drag
    float yaw;    // rig root yaw after the drag
  };
  // Per drag: yaw += mx × 200 × 0.02, pitch −= my × 200 × 0.02.
  const Case cases[] = {{0, 1, 16, 0}, {2, 0, 16, 8}, {0, -100, 80, 8}, {-1, 100, -60, 4}, {0, -5, -40, 4}};
  // The cases build on each other, so their order matters. With 4 degrees per axis unit, pitch
  // runs 20 → 16, then 16 + 400 stops at 80, 80 − 400 stops at −60, and −60 + 20 gives −40, which
  // shows that the excess beyond a limit is not stored.
  for (const Case& c : cases) {
    drag(c.mx, c.my);
    EXPECT_NEAR(click->X_Angles, c.pitch, 1e-4f) << c.mx << " " << c.my;
    EXPECT_EQ(rig.pivot->transform().localRotation(), Quaternion::euler(c.pitch, 0, 0));
    EXPECT_NEAR(rig.root->transform().eulerAngles().y, c.yaw, 1e-3f);
    EXPECT_NEAR(rig.root->transform().eulerAngles().x, 0.f, 1e-3f);
  }
}

TEST_F(RigTest, TheSensitivityTurnsIntoAYawPerFrame) {
  build(20);
  for (int v : {0, 3, 10}) {
    // Yaw accumulates over drags, so the root is reset to measure each setting from zero. For v =
    // 3 the speed is 200 and half an axis unit gives 0.5 × 200 × 0.02 = 2 degrees.
    rig.root->transform().setRotation(Quaternion::identity());
    click->MoveSpeed = static_cast<float>(v * 50 + 50);
    drag(0.5f, 0);
    EXPECT_NEAR(rig.root->transform().eulerAngles().y, 0.5f * (50 * v + 50) * kStep, 1e-3f) << v;
  }
}

TEST_F(RigTest, ARealDragOnTheScreenAreaTurnsTheRig) {
  build(20);
  click->MoveSpeed = 100;
  Input& in = g.input();
  in.movePointer({600, 300});
  in.setMouseButton(0, true);
  // The press gets its own step before the pointer moves, so the next frame's movement counts as a
  // drag with the button already down. Expected turn: 10 × 100 × 0.02 = 20 degrees.
  g.step();
  in.movePointer({700, 300});  // 100 pixels right: "Mouse X" = 10 this frame
  g.step();
  EXPECT_NEAR(rig.root->transform().eulerAngles().y, 10 * 100 * kStep, 1e-3f);
  in.setMouseButton(0, false);
  g.step();
}

TEST_F(RigTest, TheMeshHidesAtALowPitchOnlyWhileThePlayerIsOffTheGround) {
  build(20);
  Renderer* mesh = player->MeshRenderer.get();
  struct Case {
    float pitch;
    bool airborne;
    bool shown;
  };
  // The limit is inclusive: in the air, pitch 5 hides the mesh and 5.5 shows it. On the ground
  // even −30 leaves it visible, and the rows after a hidden one prove that it comes back.
  const Case cases[] = {{20, false, true}, {20, true, true}, {5, true, false}, {5.5f, true, true},
                        {-30, true, false}, {-30, false, true}, {5, false, true}};
  for (const Case& c : cases) {
    // The pitch is written straight into ClickEvent without a drag, so visibility must follow this
    // field and not the pivot's rotation.
    click->X_Angles = c.pitch;
    player->transform().setPosition({0, c.airborne ? 6.f : 0.08f, 0});
    g.step(2);
    // Guards the case itself: the mesh result means something only once the ground flag matches
    // the height just set.
    ASSERT_EQ(player->PlayerOnTheGrounded, !c.airborne);
    EXPECT_EQ(mesh->enabled(), c.shown) << c.pitch << " airborne " << c.airborne;
  }
}

TEST_F(RigTest, TheRootFollowsThePlayerAfterEveryFrameHookAndKeepsItsRotation) {
  build(20);
  rig.root->transform().setEulerAngles({0, 45, 0});
  player->InputBtJoy({0, 1});
  g.step(10);
  // Exact equality is intended. A root that copied the position before the player's move of the
  // same frame would trail by one step and fail here.
  EXPECT_EQ(rig.root->transform().position(), player->transform().position());
  EXPECT_NEAR(rig.root->transform().eulerAngles().y, 45.f, 1e-3f);
  EXPECT_EQ(CameraController::instance->FollowTarget.get(), &player->transform());
  EXPECT_EQ(CameraController::instance->WatchPoint.get(), &rig.pivot->transform());
}

// ---------------------------------------------------------------------------------------------

struct MouseCameraTest : ::testing::Test {
  GameWorld g;
  CameraControl* cc = nullptr;
  Camera* cam = nullptr;
  void SetUp() override {
    SceneObject& o = g->createObject("Viewer");
    cam = o.addComponent<Camera>();
    // Set before CameraControl is added and started, because the control takes its initial fov
    // from the camera.
    cam->fieldOfView = 60;
    cc = o.addComponent<CameraControl>();
    g.step();
  }
};

TEST(CameraControlClamp, WrapsOnceThenClamps) {
  struct Case {
    float value, min, max, expected;
  };
  // One turn of 360 is added or removed only beyond ±360, then the range applies: −400 becomes
  // −40, which −60..80 keeps and −20..80 raises to −20. 720 loses a single turn and stays 360, and
  // −360 itself is not wrapped.
  const Case cases[] = {{-400, -20, 80, -20},   {-400, -60, 80, -40}, {370, 0, 20, 10},  {-361, -720, 720, -1},
                        {720, -1000, 1000, 360}, {50, -20, 80, 50},    {-360, -720, 0, -360}};
  for (const Case& c : cases) EXPECT_EQ(CameraControl::ClampValue(c.value, c.min, c.max), c.expected) << c.value;
}

TEST_F(MouseCameraTest, TheZoomStartsFromTheCameraAndStaysWithinItsLimits) {
  EXPECT_EQ(cc->fov, 60.f);
  EXPECT_EQ(cam->fieldOfView, 60.f);
  for (int i = 0; i < 10; ++i) {
    // One unit of scroll is worth 50 × (1 × 0.02 × 100) = 100 degrees, so the first step already
    // overshoots and must be cut to 75.
    g.input().setAxis("Mouse ScrollWheel", 1);
    g.step();
    ASSERT_LE(cam->fieldOfView, 75.f);
  }
  EXPECT_EQ(cam->fieldOfView, 75.f);
  g.input().setAxis("Mouse ScrollWheel", -0.1f);  // 50 × (−0.1 × 0.02 × 100) = −10
  g.step();
  EXPECT_NEAR(cam->fieldOfView, 65.f, 1e-4f);
  g.input().setAxis("Mouse ScrollWheel", -100);
  g.step();
  EXPECT_EQ(cam->fieldOfView, 25.f);
}

TEST_F(MouseCameraTest, RotatesOnlyWhileTheLeftButtonIsHeld) {
  Input& in = g.input();
  in.setAxis("Mouse X", 2);
  in.setAxis("Mouse Y", 1);
  g.step();
  EXPECT_EQ(cc->xRotation, 0.f);
  EXPECT_EQ(cc->transform().rotation(), Quaternion::identity());

  in.setMouseButton(0, true);
  in.setAxis("Mouse X", 2);  // −2 × 100 × 0.02 = −4
  in.setAxis("Mouse Y", 1);  // +1 × 100 × 0.02 = +2
  g.step();
  EXPECT_NEAR(cc->xRotation, -4.f, 1e-5f);
  EXPECT_NEAR(cc->yRotation, 2.f, 1e-5f);
  // The accumulators enter the rotation with opposite sign: yRotation 2 becomes pitch −2 and
  // xRotation −4 becomes yaw 4.
  EXPECT_EQ(cc->transform().rotation(), Quaternion::euler(-2, 4, 0));

  // A pitch accumulator of −400 wraps to −40 and is clamped to −20.
  cc->yRotation = -400;
  g.step();
  EXPECT_EQ(cc->yRotation, -20.f);
  in.setMouseButton(0, false);
}

TEST_F(MouseCameraTest, PansInTheHorizontalPlaneWhileTheMiddleButtonIsHeld) {
  cc->transform().setEulerAngles({30, 0, 0});  // looking down: forward has a vertical part
  Input& in = g.input();
  in.setAxis("Mouse X", 1);
  g.step();
  EXPECT_EQ(cc->transform().position(), Vector3::zero());
  in.setMouseButton(2, true);
  in.setAxis("Mouse X", 1);
  in.setAxis("Mouse Y", 2);
  g.step();
  // The forward vector is flattened without being scaled back to length 1, so a 30 degree tilt
  // shortens the pan by cos 30: 2 × 0.866 × 0.5 = 0.866 along −z, with no change in height.
  const float c30 = std::cos(30 * kDeg2Rad);
  EXPECT_NEAR(cc->transform().position().x, -0.5f, 1e-5f);
  EXPECT_NEAR(cc->transform().position().y, 0.f, 1e-6f);
  EXPECT_NEAR(cc->transform().position().z, -2 * c30 * 0.5f, 1e-5f);
  EXPECT_EQ(cc->_mouseX, 1.f);
  EXPECT_EQ(cc->_mouseY, 2.f);
}

}  // namespace
}  // namespace jr
