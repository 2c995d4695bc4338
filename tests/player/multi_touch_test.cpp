// Several fingers at once on the shipped level 1, through the real UI model: the joystick held by
// one finger while another taps the jump button or drags the camera area, and fingers released
// one by one. The level's controls are found by their object names, wherever the level puts them.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/ui/ui.h"
#include "game/game_kinds.h"
#include "game/game_statics.h"
#include "player/click_event.h"
#include "player/joystick_area_demo.h"
#include "player/player_controller.h"
#include "support/test_world.h"

namespace jr {

namespace {

// One physics step per frame, so that every frame moves the character.
constexpr float kFrame = 0.02f;

/// Level 1 of the shipped game, loaded on its own, with a host that has every method.
struct Level1 : ::testing::Test {
  test::TestWorld tw;
  PlayerController* player = nullptr;
  Transform* rig = nullptr;
  Vector2 stick, jump, area;  // screen pixels of the joystick's centre, the jump button's, a free spot of the drag area

  Level1() {
    resetGameStatics();
    registerGameKinds(tw.registry);
    installPresentationSystems(world());
    auto host = std::make_unique<RecordingHost>();
    host->acceptAll();
    world().setHost(std::move(host));
    world().loadScene(1);
    frames(3);
    player = PlayerController::instance.get();
    ClickEvent* orbit = ClickEvent::instance.get();
    rig = orbit ? orbit->_cam.get() : nullptr;
    stick = centreOf("Joystick");
    jump = centreOf("JumpButton");
    area = freeSpotOf("DragArea");
  }
  ~Level1() override { resetGameStatics(); }

  World& world() { return *tw; }
  Input& input() { return world().system<Input>(); }
  Ui& ui() { return world().system<Ui>(); }
  void frames(int n) { world().runFrames(n, kFrame); }

  SceneObject& named(const std::string& path) {
    SceneObject* o = world().find(path);
    if (!o) throw std::runtime_error("level 1 has no " + path);
    return *o;
  }
  Vector2 centreOf(const std::string& path) {
    const Rect r = ui().screenRect(*named(path).rect());
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }
  /// A point where a press reaches the drag area itself (no other control above it).
  Vector2 freeSpotOf(const std::string& path) {
    SceneObject& target = named(path);
    for (float y = 700; y > 20; y -= 40) {
      for (float x = 1260; x > 20; x -= 40) {
        if (ui().raycast({x, y}) == &target) return {x, y};
      }
    }
    throw std::runtime_error(path + " is covered everywhere");
  }
  Vector2 flat(Vector3 v) const { return {v.x, v.z}; }
  Vector2 position() const { return flat(player->transform().position()); }
  float yaw() const { return rig->eulerAngles().y; }
  JoystickAreaDemo& joystick() { return *named("Joystick").getComponent<JoystickAreaDemo>(); }

  /// Finger 1 on the joystick, pushed fully forward, held for `n` frames.
  void walk(int n) {
    input().pointerDown(1, stick);
    frames(1);
    input().pointerMove(1, stick + Vector2{0, 40});
    frames(1);
    input().pointerMove(1, stick + Vector2{0, 400});
    frames(n);
  }
};

TEST_F(Level1, WalkingWithTheJoystickWhileTappingJumpJumpsForwardWithoutStopping) {
  ASSERT_TRUE(player && rig);
  walk(20);
  ASSERT_EQ(player->JotInput, (Vector2{0, 1}));
  const float groundY = player->transform().position().y;
  Vector2 before = position();
  frames(1);
  const float walkSpeed = (position() - before).length() / kFrame;
  ASSERT_GT(walkSpeed, 2.f) << "the joystick does not walk the character";

  // Finger 2 taps the jump button while finger 1 stays on the stick.
  input().pointerDown(2, jump);
  frames(1);
  input().pointerUp(2, jump);
  frames(1);
  EXPECT_TRUE(player->CharInJump) << "the tap did not jump";
  float highest = groundY;
  for (int i = 0; i < 30; ++i) {
    before = position();
    frames(1);
    highest = std::max(highest, player->transform().position().y);
    EXPECT_GT((position() - before).length() / kFrame, walkSpeed * 0.9f) << "frame " << i << " of the jump";
    EXPECT_EQ(player->JotInput, (Vector2{0, 1})) << "frame " << i << " of the jump";
  }
  EXPECT_GT(highest, groundY + 0.3f) << "the character did not leave the ground";
  EXPECT_TRUE(ui().pointerPressed(1));
  EXPECT_FALSE(ui().pointerPressed(2));
}

TEST_F(Level1, DraggingTheCameraWithASecondFingerTurnsTheRigWhileTheCharacterKeepsMoving) {
  ASSERT_TRUE(player && rig);
  walk(10);
  const float yaw0 = yaw();
  input().pointerDown(2, area);
  frames(1);
  for (int i = 1; i <= 12; ++i) {
    const Vector2 before = position();
    input().pointerMove(2, area + Vector2{-15.f * static_cast<float>(i), 0});
    frames(1);
    EXPECT_GT((position() - before).length(), 0.02f) << "the character stopped at drag frame " << i;
    EXPECT_EQ(player->JotInput, (Vector2{0, 1})) << "drag frame " << i;
  }
  // Finger 2 moved 180 pixels to the left in all: the rig turned by that much and no more.
  EXPECT_GT(std::fabs(std::remainder(yaw() - yaw0, 360.f)), 5.f) << "the rig did not turn";
  const float turned = yaw();
  input().pointerUp(2, area + Vector2{-180, 0});
  input().pointerMove(1, stick + Vector2{30, 400});  // the stick finger moves on: it turns nothing
  frames(5);
  EXPECT_FLOAT_EQ(yaw(), turned);
}

TEST_F(Level1, ReleasingOneFingerLeavesTheOtherFingersElementsUntouched) {
  ASSERT_TRUE(player && rig);
  walk(5);
  JoystickAreaDemo& stickArea = joystick();
  const Vector3 knob = stickArea._rec->object().transform().position();
  // Finger 3 drags the camera, finger 2 rests on the jump button, finger 4 lands on the stick too.
  input().pointerDown(3, area);
  input().pointerDown(2, jump);
  input().pointerDown(4, stick + Vector2{-20, -20});
  frames(1);
  input().pointerMove(3, area + Vector2{0, 40});
  input().pointerMove(4, stick + Vector2{-200, -200});
  frames(2);
  EXPECT_EQ(player->JotInput, (Vector2{0, 1})) << "a second finger on the stick took it";
  EXPECT_EQ(stickArea._rec->object().transform().position(), knob);

  input().pointerUp(4, stick + Vector2{-200, -200});  // the extra finger on the stick lifts
  input().pointerUp(2, jump + Vector2{400, 400});     // the jump finger slides off and lifts: no jump
  frames(2);
  EXPECT_EQ(player->JotInput, (Vector2{0, 1}));
  EXPECT_EQ(stickArea._rec->object().transform().position(), knob) << "the stick was recentred";
  EXPECT_FALSE(player->CharInJump);

  const float yaw0 = yaw();
  input().pointerUp(1, stick + Vector2{0, 400});  // the stick finger lifts: the character stops
  input().pointerMove(3, area + Vector2{-120, 40});
  frames(2);
  EXPECT_EQ(player->JotInput, Vector2::zero());
  EXPECT_NE(yaw(), yaw0) << "the camera finger stopped turning the rig";
  EXPECT_TRUE(ui().pointerPressed(3));
  const Vector2 stopped = position();
  frames(10);
  EXPECT_LT((position() - stopped).length(), 0.05f);
}

}  // namespace
}  // namespace jr
