// The on-screen joystick through real pointer dispatch: clamping, the exact radius, release,
// the log switch, a zero radius, and the forwarding into the player.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "player/game_ui_manager.h"
#include "player/joystick_area_demo.h"
#include "player_fixture.h"

namespace jr {
namespace {

using test::GameWorld;

struct JoystickScene {
  GameWorld g;
  JoystickAreaDemo* joy = nullptr;
  SceneObject* knob = nullptr;
  GameUIManager* forward = nullptr;
  PlayerController* player = nullptr;
  std::vector<Vector2> dragged, ended;
  // The area's pivot sits at the screen centre (640, 360) + (−400, −200).
  const Vector2 rest{240, 160};

  /// An overlay canvas with a drag area of `areaWidth` and a knob of `knobWidth` (square), the
  /// forwarding manager bound to both joystick events, and a player.
  void build(float areaWidth = 200, float knobWidth = 100, bool logSwitch = false) {
    test::addBox(*g, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    test::addRig(*g);
    player = &test::addPlayer(*g, {0, 0.08f, 0});
    SceneObject& canvas = g->createObject("Canvas");
    canvas.addRect();
    canvas.addComponent<Canvas>();
    SceneObject& area = g->createObject("Joystick", &canvas.transform());
    area.addRect().sizeDelta = {areaWidth, areaWidth};
    area.rect()->anchoredPosition = {-400, -200};
    area.addComponent<Image>();
    knob = &g->createObject("Knob", &area.transform());
    knob->addRect().sizeDelta = {knobWidth, knobWidth};
    knob->addComponent<Image>()->raycastTarget = false;
    area.setActive(false);
    joy = area.addComponent<JoystickAreaDemo>();
    joy->Reset();
    joy->LogSwitch = logSwitch;
    area.setActive(true);
    forward = g->createObject("UIManager").addComponent<GameUIManager>();
    joy->m_onDrag.addListener([this](Vector2 v) {
      dragged.push_back(v);
      forward->InputJay(v);
    });
    joy->m_onEndDrag.addListener([this](Vector2 v) {
      ended.push_back(v);
      forward->InputJay(v);
    });
    g.step();
  }
  Vector2 knobAt() const { return {knob->transform().position().x, knob->transform().position().y}; }
  void press(Vector2 at) {
    g.input().movePointer(at);
    g.input().setMouseButton(0, true);
    g.step();
  }
  void moveTo(Vector2 at) {
    g.input().movePointer(at);
    g.step();
  }
  void release() {
    g.input().setMouseButton(0, false);
    g.step();
  }
};

struct JoystickTest : ::testing::Test, JoystickScene {};

TEST_F(JoystickTest, SetupMeasuresTheRadiusAndTheRestPosition) {
  build(200, 100);
  EXPECT_EQ(joy->Joystick.get(), knob->rect());
  EXPECT_EQ(joy->_rec.get(), knob->rect());
  EXPECT_FLOAT_EQ(joy->m_radius, 50.f);
  EXPECT_EQ(joy->m_JoystickPposition, rest);
  EXPECT_EQ(joy->m_initialPposition, rest);
  EXPECT_EQ(knobAt(), rest);
}

TEST_F(JoystickTest, DragsPublishTheKnobOffsetOverTheRadius) {
  build(200, 100);
  struct Case {
    Vector2 offset;     // pointer − rest
    Vector2 published;  // the event's vector
    Vector2 knob;       // knob offset from rest
  };
  const Case cases[] = {
      {{300, 0}, {1, 0}, {50, 0}},                     // far outside: a unit vector, knob on the circle
      {{30, 40}, {0.6f, 0.8f}, {30, 40}},              // exactly on the circle: not clamped, length 1
      {{-20, 10}, {-0.4f, 0.2f}, {-20, 10}},           // inside
      {{-300, -400}, {-0.6f, -0.8f}, {-30, -40}},      // outside again
      {{0, 0}, {0, 0}, {0, 0}},                        // back to the rest position: zero
  };
  press(rest + Vector2{0, 5});
  for (const Case& c : cases) {
    dragged.clear();
    moveTo(rest + c.offset);
    ASSERT_FALSE(dragged.empty()) << c.offset;
    EXPECT_EQ(dragged.back(), c.published) << c.offset;
    EXPECT_LE(dragged.back().length(), 1.f + 1e-6f);
    EXPECT_EQ(knobAt(), rest + c.knob) << c.offset;
    EXPECT_EQ(player->JotInput, c.published);
  }
  EXPECT_TRUE(ended.empty());
}

TEST_F(JoystickTest, ReleasingRecentresTheKnobAndPublishesZero) {
  build(200, 100);
  press(rest);
  moveTo(rest + Vector2{0, 200});
  EXPECT_EQ(player->JotInput, (Vector2{0, 1}));
  g.step(5);
  EXPECT_GT(player->transform().position().z, 0.3f);  // walking forward
  release();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], Vector2::zero());
  EXPECT_EQ(player->JotInput, Vector2::zero());
  EXPECT_EQ(knob->transform().localPosition(), Vector3::zero());
  EXPECT_EQ(knobAt(), rest);
  EXPECT_EQ(joy->JoyInput, (Vector2{0, 1}));  // the last drag value stays; only the event is zero
  const Vector3 stopped = player->transform().position();
  g.step(5);
  EXPECT_EQ(player->transform().position(), stopped);
}

TEST(Joystick, TheLogSwitchControlsTheThreeDragLines) {
  for (bool on : {false, true}) {
    JoystickScene s;
    s.build(200, 100, on);
    s.g.log().clearLines();
    s.press(s.rest);
    s.moveTo(s.rest + Vector2{20, 0});
    s.moveTo(s.rest + Vector2{30, 0});
    s.release();
    const std::vector<std::string> expected =
        on ? std::vector<std::string>{"拖拽开始时", "拖拽中", "拖拽中", "拖拽结束"} : std::vector<std::string>{};
    std::vector<std::string> lines;
    for (const std::string& l : s.g.log().lines()) {
      if (l.rfind("拖拽", 0) == 0) lines.push_back(l);
    }
    EXPECT_EQ(lines, expected) << on;
  }
}

TEST_F(JoystickTest, AnAreaNoWiderThanTheKnobPublishesZero) {
  build(100, 100);
  EXPECT_EQ(joy->m_radius, 0.f);
  press(rest);
  moveTo(rest + Vector2{40, 30});
  ASSERT_FALSE(dragged.empty());
  for (const Vector2& v : dragged) {
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
    EXPECT_EQ(v, Vector2::zero());
  }
  EXPECT_EQ(knobAt(), rest);
  EXPECT_EQ(player->JotInput, Vector2::zero());
}

}  // namespace
}  // namespace jr
