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
  // One entry per onFrame call, so indexes count the probe's own frames and not those the world
  // ran before it was added.
  std::vector<bool> chord;
  std::vector<bool> rDown;
  // Samples inside the frame because press edges end with it; a test asking keyDown() after
  // frame() would always read false.
  void onFrame() override {
    Input& in = world().system<Input>();
    chord.push_back(in.keyDown(Key::R) && in.keyDown(Key::D));
    rDown.push_back(in.keyDown(Key::R));
  }
};

// Registers the probe kind before any test adds it to an object. Changes made through input()
// between two frame() calls belong to the next frame, which then ends their edges.
struct InputTest : ::testing::Test {
  test::PresentationWorld pw;
  InputTest() { pw.tw.registry.add<ChordProbe>("ChordProbe"); }
  Input& input() { return pw.world().system<Input>(); }
  void frame() { pw.world().frame(1.f / 60.f); }
};

// Keys held together and the value each axis must then read.
struct AxisCase {
  std::vector<Key> held;
  float horizontal;
  float vertical;
};

TEST_F(InputTest, AxesFollowTheHeldKeys) {
  // Each side counts once however many of its keys are down: LeftArrow with RightArrow and D gives
  // 0, where adding up the keys would give 1. Arrows and letters also cancel each other, as W with
  // DownArrow shows.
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
    // Held keys outlast a frame, so without this the keys of one case would leak into the next.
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
  // The key's 1 beats the stick's 0.4 in magnitude. The axis is read with no frame in between, so
  // a key change shows at once.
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
  // The probe's three frames read true, false, false: the press is an edge in the first frame
  // only, and setting a key that is already down makes no new one.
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
  // Both changes fall before the same frame, yet the press is not lost: that frame sees keyDown()
  // true, although the key is already up when it runs.
  input().setKey(Key::R, false);  // tapped between two frames
  frame();
  EXPECT_EQ(probe->rDown, (std::vector<bool>{true, false, false, false, true}));
  EXPECT_FALSE(input().key(Key::R));
}

TEST_F(InputTest, ChordNeedsBothPressesInOneFrame) {
  SceneObject& o = pw.world().createObject("probe");
  auto* probe = o.addComponent<ChordProbe>();
  frame();
  // Drops the entry of the warm-up frame, so the list starts with the first press below.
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
  // The four frames are both pressed, all released, R alone, then D. In the last one R is still
  // held, but its edge passed a frame earlier, so the chord stays false.
  EXPECT_EQ(probe->chord, (std::vector<bool>{true, false, false, false}));
}

TEST_F(InputTest, MouseAxesArePointerMovementOfThisFrameTimesTheSensitivity) {
  input().movePointer({100, 100});
  // Ends the frame of the first placement, so the movement below is measured from (100, 100).
  frame();
  input().movePointer({130, 90});
  input().movePointer({150, 80});
  input().addScroll(2);
  // The two moves add up to (50, -20), and the default sensitivity scales them by 0.1 to 5 and -2.
  // The scroll of 2 becomes 0.2 in the same way.
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 5.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), -2.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.2f);
  // Sensitivity applies when the axis is read, not when the pointer moves: the same 50 pixels now
  // give 25.
  input().mouseSensitivity = 0.5f;
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 25.f);
  // Movement and scroll are cleared with the frame, while the position stays.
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
  // Pressed and released before any frame, so both edges show although the button is no longer
  // held.
  EXPECT_TRUE(input().mouseButtonDown(2));
  EXPECT_TRUE(input().mouseButtonUp(2));
  EXPECT_FALSE(input().mouseButton(2));
  EXPECT_EQ(input().pressPosition(2), (Vector2{10, 20}));
  EXPECT_EQ(input().releasePosition(2), (Vector2{30, 40}));
  EXPECT_FALSE(input().mouseButton(7));
}

// Writes touches as "id:phase" in list order, for instance "0:began 3:began", so one comparison
// checks ids, phases and order.
std::string phases(const std::vector<Touch>& touches) {
  std::string out;
  for (const Touch& t : touches) {
    // Indexed by the phase's numeric value: the names must stay in the order of the enumerators,
    // and a new phase needs a name here.
    static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
    out += (out.empty() ? "" : " ") + std::to_string(t.id) + ":" + names[static_cast<int>(t.phase)];
  }
  return out;
}

TEST_F(InputTest, EachPointerIsFollowedOnItsOwnAndListedAsATouch) {
  input().pointerDown(3, {100, 100});
  input().pointerDown(0, {500, 300});
  input().pointerMove(3, {110, 90});
  // Touches are listed by id, not by press order: pointer 3 landed first but comes second.
  EXPECT_EQ(phases(input().touches()), "0:began 3:began");
  EXPECT_EQ(input().touches()[1].delta, (Vector2{10, -10}));
  EXPECT_EQ(input().touches()[1].pressPosition, (Vector2{100, 100}));
  EXPECT_TRUE(input().mouseButtonDown(0)) << "pointer 0 is the mouse's button 0";
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0) << "only pointer 0 makes the mouse axes";
  EXPECT_EQ(input().pointerAxes(3), (Vector2{1, -1}));
  frame();
  input().pointerMove(0, {520, 300});
  // "began" lasts one frame. Pointer 3 is still down but did not move in this one, so it reads
  // stationary.
  EXPECT_EQ(phases(input().touches()), "0:moved 3:stationary");
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 2);
  input().pointerUp(3, {130, 90});
  input().pointerDown(7, {900, 600});
  input().pointerDown(7, {1, 1});  // already pressed: nothing
  input().pointerMove(9, {5, 5});  // never pressed: nothing
  // A released pointer stays listed as ended until its frame is over. Pointer 7 keeps its first
  // landing point, since the second press was ignored.
  EXPECT_EQ(phases(input().touches()), "0:moved 3:ended 7:began");
  EXPECT_EQ(input().pointerPosition(7), (Vector2{900, 600}));
  frame();
  input().pointerCancel(7);
  EXPECT_EQ(phases(input().touches()), "0:stationary 7:canceled");
  frame();
  EXPECT_EQ(phases(input().touches()), "0:stationary");
  EXPECT_FALSE(input().pointerHeld(3));
  EXPECT_TRUE(input().pointerHeld(0));
  // Ids beyond either end of the range are ignored, so the release below finds only pointer 0 to
  // end.
  input().pointerDown(kMaxPointerId + 1, {1, 1});
  input().pointerDown(-1, {1, 1});
  input().releaseAll();
  EXPECT_EQ(phases(input().touches()), "0:ended");
}

// Down, up and down again of pointer 1 within one frame must remain three entries, interleaved
// with the other pointers; a single state per pointer could not show that. Mouse button 0 is
// written to the same list as pointer 0.
TEST_F(InputTest, PointerChangesKeepTheOrderTheyWereWrittenIn) {
  using A = PointerChange::Action;
  input().pointerDown(2, {10, 10});
  input().pointerDown(1, {20, 20});
  input().pointerMove(2, {15, 10});
  input().pointerUp(1, {20, 20});
  input().pointerDown(1, {30, 30});
  input().setMouseButton(0, true);
  input().pointerCancel(2);
  std::vector<std::pair<int, A>> got;
  for (const PointerChange& c : input().pointerChanges()) got.emplace_back(c.pointerId, c.action);
  EXPECT_EQ(got, (std::vector<std::pair<int, A>>{{2, A::Down}, {1, A::Down}, {2, A::Move}, {1, A::Up}, {1, A::Down},
                                                 {0, A::Down}, {2, A::Cancel}}));
  // pointerCancel() takes no position, so the entry carries the last one known, from the move to
  // (15, 10).
  EXPECT_EQ(input().pointerChanges()[6].position, (Vector2{15, 10})) << "a cancel is where the pointer was";
  frame();
  EXPECT_TRUE(input().pointerChanges().empty());
}

TEST_F(InputTest, AnUnknownAxisReadsZeroAndIsLoggedOnce) {
  EXPECT_EQ(input().axis("Jump"), 0);
  EXPECT_EQ(input().axis("Jump"), 0);
  // Both reads return 0, but only the first writes a line, so a component asking every frame does
  // not flood the log.
  EXPECT_EQ(pw.world().log().count("Input: unknown axis \"Jump\" reads 0"), 1);
}

TEST_F(InputTest, KeyNamesReadBackCaseInsensitively) {
  // Walks every value below Key::Count, so a key added without a name that reads back fails here.
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  EXPECT_EQ(keyFromName("space"), Key::Space);
  // An alias: "Enter" reads as Return, and digits go by their bare character. "Spacebar" is no
  // alias of Space.
  EXPECT_EQ(keyFromName("Enter"), Key::Return);
  EXPECT_EQ(keyFromName("7"), Key::Digit7);
  EXPECT_FALSE(keyFromName("Spacebar"));
}

TEST_F(InputTest, ScriptCommandsDriveTheInputState) {
  bool quit = false;
  ScriptCommands commands;
  // Both sets of commands must be added before parsing, because the parser checks each line
  // against them.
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
      "0.1 scroll -1\n"
      "0.1 pointer 2 down 300 400\n"
      "0.15 pointer 2 move 310 420\n"
      "0.2 pointer 2 up 320 430\n",
      "run.txt", commands);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ScriptPlayer player(commands, parsed.events);
  // Applies the lines due at time 0. The checks come before the frame runs, since the frame would
  // end the edges they look for.
  player.applyDue(pw.world(), 0);
  EXPECT_TRUE(input().keyDown(Key::W));
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0) << "a touch landing is no movement";
  EXPECT_TRUE(input().mouseButtonDown(0));
  EXPECT_EQ(input().pressPosition(0), (Vector2{100, 200}));
  EXPECT_EQ(pw.world().system<Screen>().size(), (Vector2{800, 600}));
  pw.world().frame(0.05f);
  player.applyDue(pw.world(), 0.05);
  EXPECT_TRUE(input().mouseButton(1));
  // The pointer moved 10 pixels, from 100 to 110, at the default 0.1 per pixel.
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 1.f);
  // The axis command sets the value as given; it is not scaled as scroll movement is.
  EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.3f);
  pw.world().frame(0.05f);
  player.applyDue(pw.world(), 0.1);
  EXPECT_FALSE(input().key(Key::W));
  EXPECT_TRUE(input().mouseButtonUp(0));
  // scrollDelta() gives the raw amount; the 0.1 factor belongs to the axis.
  EXPECT_FLOAT_EQ(input().scrollDelta(), -1.f);
  EXPECT_TRUE(input().pointerHeld(2));
  EXPECT_EQ(input().pointerPosition(2), (Vector2{300, 400}));
  EXPECT_EQ(input().pointerPosition(), (Vector2{120, 180})) << "pointer 2 leaves the mouse where it is";
  pw.world().frame(0.05f);
  player.applyDue(pw.world(), 0.15);
  // Moved by (10, 20) since the last frame, times 0.1.
  EXPECT_EQ(input().pointerAxes(2), (Vector2{1, 2}));
  pw.world().frame(0.05f);
  player.applyDue(pw.world(), 0.2);
  EXPECT_FALSE(input().pointerHeld(2));
  // The position outlives the release, so the place of lifting can still be read.
  EXPECT_EQ(input().pointerPosition(2), (Vector2{320, 430}));
}

TEST_F(InputTest, BadInputLinesRefuseTheScriptWithTheirLine) {
  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  // The number of arguments decides how a pointer line is read: four mean an id comes first, three
  // mean pointer 0. So "pointer 1 down 1" is taken as the short form, and its "1" is refused as an
  // action rather than reported as a missing coordinate.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0 key down Spacebar", "run.txt:1: unknown key \"Spacebar\""},
      {"0 key press A", "run.txt:1: expected \"down\" or \"up\", got \"press\""},
      {"0 axis Jump 1", "run.txt:1: unknown axis \"Jump\" (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\", \"Mouse ScrollWheel\")"},
      {"0 axis Horizontal left", "run.txt:1: \"left\" is not a number"},
      {"0 pointer tap 1 2", "run.txt:1: expected \"down\", \"move\" or \"up\", got \"tap\""},
      {"0 pointer 2 tap 1 2", "run.txt:1: expected \"down\", \"move\" or \"up\", got \"tap\""},
      {"0 pointer 32 down 1 2", "run.txt:1: a pointer id is a whole number from 0 to 31, got \"32\""},
      {"0 pointer -1 down 1 2", "run.txt:1: a pointer id is a whole number from 0 to 31, got \"-1\""},
      {"0 pointer first down 1 2", "run.txt:1: a pointer id is a whole number from 0 to 31, got \"first\""},
      {"0 pointer 1 down 1", "run.txt:1: expected \"down\", \"move\" or \"up\", got \"1\""},
      {"0 pointer 1 down 1 y", "run.txt:1: \"y\" is not a number"},
      {"0 mouse down 3", "run.txt:1: a mouse button is 0, 1 or 2, got \"3\""},
      {"0 screen 0 600", "run.txt:1: a screen is at least 1 x 1 pixels"},
      {"0 scroll", "run.txt:1: \"scroll\" takes 1 arguments, got 0"},
  };
  for (const auto& [line, error] : cases) {
    const ScriptParseResult r = parseScript(line, "run.txt", commands);
    EXPECT_FALSE(r.ok()) << line;
    EXPECT_EQ(r.error, error);
    // A refused script yields no events, so nothing of it can be played by mistake.
    EXPECT_TRUE(r.events.empty());
  }
}

}  // namespace
}  // namespace jr
