// The input state: axes from keys, per-frame edges, chords, pointer axes and the script commands.

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/script.h"
#include "support/presentation_fixture.h"

namespace jr {
namespace {

/// Records, every frame, whether R and D went down in that frame (a reset chord needs both).
class ChordProbe : public Component {
 public:
  std::vector<bool> chord;
  std::vector<bool> rDown;
  void onFrame() override {
    Input& in = world().system<Input>();
    chord.push_back(in.keyDown(Key::R) && in.keyDown(Key::D));
    rDown.push_back(in.keyDown(Key::R));
  }
};

struct InputTest : ::testing::Test {
  test::PresentationWorld pw;
  InputTest() { pw.tw.registry.add<ChordProbe>("ChordProbe"); }
  Input& input() { return pw.world().system<Input>(); }
  void frame() { pw.world().frame(1.f / 60.f); }
};

struct AxisCase {
  std::vector<Key> held;
  float horizontal;
  float vertical;
};

TEST_F(InputTest, AxesFollowTheHeldKeys) {
  const std::vector<AxisCase> cases = {
      {{}, 0, 0},
      {{Key::D}, 1, 0},
      {{Key::A}, -1, 0},
      {{Key::A, Key::D}, 0, 0},
      {{Key::RightArrow}, 1, 0},
      {{Key::LeftArrow, Key::RightArrow, Key::D}, 0, 0},
      {{Key::W}, 0, 1},
      {{Key::S, Key::LeftArrow}, -1, -1},
      {{Key::UpArrow, Key::D}, 1, 1},
      {{Key::W, Key::DownArrow}, 0, 0},
  };
  for (const AxisCase& c : cases) {
    input().releaseAll();
    for (Key k : c.held) input().setKey(k, true);
    frame();
    std::string keys;
    for (Key k : c.held) keys += std::string(keyName(k)) + " ";
    EXPECT_FLOAT_EQ(input().axis("Horizontal"), c.horizontal) << keys;
    EXPECT_FLOAT_EQ(input().axis("Vertical"), c.vertical) << keys;
  }
}

TEST_F(InputTest, AnAxisValueFromAStickWinsOnlyWithTheLargerMagnitude) {
  input().setAxis("Horizontal", -0.4f);
  EXPECT_FLOAT_EQ(input().axis("Horizontal"), -0.4f);
  input().setKey(Key::D, true);
  EXPECT_FLOAT_EQ(input().axis("Horizontal"), 1);
  input().setKey(Key::D, false);
  frame();
  EXPECT_FLOAT_EQ(input().axis("Horizontal"), -0.4f) << "a stick value stays until set again";
  input().setAxis("Vertical", 7);
  EXPECT_FLOAT_EQ(input().axis("Vertical"), 1) << "clamped to -1..1";
}

TEST_F(InputTest, KeyDownLastsOnlyTheFrameAfterThePress) {
  input().setKey(Key::Space, true);
  frame();
  // During the frame the key went down; after it the edge is gone, the key still held.
  EXPECT_FALSE(input().keyDown(Key::Space));
  EXPECT_TRUE(input().key(Key::Space));
  SceneObject& o = pw.world().createObject("probe");
  auto* probe = o.addComponent<ChordProbe>();
  input().setKey(Key::R, true);
  frame();  // start stage runs before the first onFrame: this frame already records
  frame();
  input().setKey(Key::R, true);  // pressing a held key is no new press
  frame();
  EXPECT_EQ(probe->rDown, (std::vector<bool>{true, false, false}));
  input().setKey(Key::R, false);
  frame();
  EXPECT_FALSE(input().keyUp(Key::R)) << "the release edge ended with its frame";
  input().setKey(Key::R, true);
  input().setKey(Key::R, false);  // tapped between two frames
  frame();
  EXPECT_EQ(probe->rDown, (std::vector<bool>{true, false, false, false, true}));
  EXPECT_FALSE(input().key(Key::R));
}

TEST_F(InputTest, ChordNeedsBothPressesInOneFrame) {
  SceneObject& o = pw.world().createObject("probe");
  auto* probe = o.addComponent<ChordProbe>();
  frame();
  probe->chord.clear();
  // Both in one frame.
  input().setKey(Key::R, true);
  input().setKey(Key::D, true);
  frame();
  input().releaseAll();
  frame();
  // R held from an earlier frame, then D.
  input().setKey(Key::R, true);
  frame();
  input().setKey(Key::D, true);
  frame();
  EXPECT_EQ(probe->chord, (std::vector<bool>{true, false, false, false}));
}

TEST_F(InputTest, MouseAxesArePointerMovementOfThisFrameTimesTheSensitivity) {
  input().movePointer({100, 100});
  frame();
  input().movePointer({130, 90});
  input().movePointer({150, 80});
  input().addScroll(2);
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 5.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), -2.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.2f);
  input().mouseSensitivity = 0.5f;
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 25.f);
  frame();
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.f);
  EXPECT_EQ(input().pointerPosition(), (Vector2{150, 80}));
}

TEST_F(InputTest, MouseButtonsRecordWhereTheyWentDownAndUp) {
  input().movePointer({10, 20});
  input().setMouseButton(2, true);
  input().movePointer({30, 40});
  input().setMouseButton(2, false);
  EXPECT_TRUE(input().mouseButtonDown(2));
  EXPECT_TRUE(input().mouseButtonUp(2));
  EXPECT_FALSE(input().mouseButton(2));
  EXPECT_EQ(input().pressPosition(2), (Vector2{10, 20}));
  EXPECT_EQ(input().releasePosition(2), (Vector2{30, 40}));
  EXPECT_FALSE(input().mouseButton(7));
}

TEST_F(InputTest, AnUnknownAxisReadsZeroAndIsLoggedOnce) {
  EXPECT_EQ(input().axis("Jump"), 0);
  EXPECT_EQ(input().axis("Jump"), 0);
  EXPECT_EQ(pw.world().log().count("Input: unknown axis \"Jump\" reads 0"), 1);
}

TEST_F(InputTest, KeyNamesReadBackCaseInsensitively) {
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  EXPECT_EQ(keyFromName("space"), Key::Space);
  EXPECT_EQ(keyFromName("Enter"), Key::Return);
  EXPECT_EQ(keyFromName("7"), Key::Digit7);
  EXPECT_FALSE(keyFromName("Spacebar"));
}

TEST_F(InputTest, ScriptCommandsDriveTheInputState) {
  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  const ScriptParseResult parsed = parseScript(
      "0 key down W\n"
      "0 pointer down 100 200\n"
      "0 screen 800 600\n"
      "0.05 pointer move 110 190\n"
      "0.05 axis \"Mouse ScrollWheel\" 0.3\n"
      "0.05 mouse down 1\n"
      "0.1 key up W\n"
      "0.1 pointer up 120 180\n"
      "0.1 scroll -1\n",
      "run.txt", commands);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ScriptPlayer player(commands, parsed.events);
  player.applyDue(pw.world(), 0);
  EXPECT_TRUE(input().keyDown(Key::W));
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0) << "a touch landing is no movement";
  EXPECT_TRUE(input().mouseButtonDown(0));
  EXPECT_EQ(input().pressPosition(0), (Vector2{100, 200}));
  EXPECT_EQ(pw.world().system<Screen>().size(), (Vector2{800, 600}));
  pw.world().frame(0.05f);
  player.applyDue(pw.world(), 0.05);
  EXPECT_TRUE(input().mouseButton(1));
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 1.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.3f);
  pw.world().frame(0.05f);
  player.applyDue(pw.world(), 0.1);
  EXPECT_FALSE(input().key(Key::W));
  EXPECT_TRUE(input().mouseButtonUp(0));
  EXPECT_FLOAT_EQ(input().scrollDelta(), -1.f);
}

TEST_F(InputTest, BadInputLinesRefuseTheScriptWithTheirLine) {
  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0 key down Spacebar", "run.txt:1: unknown key \"Spacebar\""},
      {"0 key press A", "run.txt:1: expected \"down\" or \"up\", got \"press\""},
      {"0 axis Jump 1", "run.txt:1: unknown axis \"Jump\" (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\", \"Mouse ScrollWheel\")"},
      {"0 axis Horizontal left", "run.txt:1: \"left\" is not a number"},
      {"0 pointer tap 1 2", "run.txt:1: expected \"down\", \"move\" or \"up\", got \"tap\""},
      {"0 mouse down 3", "run.txt:1: a mouse button is 0, 1 or 2, got \"3\""},
      {"0 screen 0 600", "run.txt:1: a screen is at least 1 x 1 pixels"},
      {"0 scroll", "run.txt:1: \"scroll\" takes 1 arguments, got 0"},
  };
  for (const auto& [line, error] : cases) {
    const ScriptParseResult r = parseScript(line, "run.txt", commands);
    EXPECT_FALSE(r.ok()) << line;
    EXPECT_EQ(r.error, error);
    EXPECT_TRUE(r.events.empty());
  }
}

}  // namespace
}  // namespace jr
