// Window events become the script format's input commands: what a person does at the window is
// what a recording replays. Lines written for a recording read back as the same events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/input_mapper.h"
#include "engine/input.h"
#include "engine/script.h"

namespace jr::desktop {
namespace {

// Builds SDL events by hand, passes them through an InputMapper and compares the resulting
// ScriptEvents as lines of text. Presses and releases come out of translate() at once, while
// motion is held back until flushMotion(), which feed() calls at each frame marker and at the end.
// The mapper remembers what is held, and releaseAll(), resume() and later feeds build on that, so
// the order of calls within a test matters. The window size is set before any event because
// positions are scaled by it and y is flipped against its height. The last test leaves the mapper
// out and takes events through scriptLine() and parseScript().
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Here which is the button and mouse is the device id. SDL_TOUCH_MOUSEID as the device marks a
// mouse event that SDL made from a touch. Positions count from the window's top left.
SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  e.button.which = mouse;
  return e;
}

SDL_Event motion(int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = mouse;
  return e;
}

// Finger positions are fractions of the window, not pixels: x = 0.5 in a 1280 wide window is 640.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The whole-number field loses fractions: -0.5 is cast to 0. The expected "scroll -0.5" can
// therefore come only from preciseY.
SDL_Event wheel(float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = y;
  e.wheel.y = static_cast<Sint32>(y);
  return e;
}

// Joins command and arguments with single spaces and no quoting, which is enough for comparing but
// is not the script format that scriptLine() writes.
std::vector<std::string> lines(const std::vector<ScriptEvent>& events) {
  std::vector<std::string> out;
  for (const ScriptEvent& e : events) {
    std::string s = e.command;
    for (const auto& a : e.args) s += " " + a;
    out.push_back(s);
  }
  return out;
}

// Feeds events one after another, flushing motion where a frame would begin ("frame").
std::vector<std::string> feed(InputMapper& m, const std::vector<SDL_Event>& events) {
  std::vector<ScriptEvent> out;
  for (const SDL_Event& e : events) {
    // The frame marker is handled here and never reaches translate().
    if (e.type == SDL_USEREVENT) m.flushMotion(out);
    else m.translate(e, out);
  }
  // Without this last flush, motion after the final marker would be missing from the result, such
  // as the "pointer move 120 700" of the mouse beside a finger.
  m.flushMotion(out);
  return lines(out);
}

// Stands for the start of a frame in an event list; SDL_USEREVENT is free for this because no test
// uses it as input.
SDL_Event frame() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  return e;
}

TEST(InputMapper, WindowEventsBecomeInputCommands) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
  };
  // Expected positions follow from a 1280 x 720 window: y = 20 becomes 720 - 20 = 700. A finger
  // takes the lowest free pointer number from 1 up: 31 gets 1, 9 gets 2, and once 31 lifts, finger
  // 4 gets 1 again. A right or middle press has no position of its own in the script, so a pointer
  // move goes before it if the position changed. A release without a press, like the middle
  // button's, gives nothing.
  const Case cases[] = {
      {"key press and release", {key(SDL_KEYDOWN, SDL_SCANCODE_A), key(SDL_KEYUP, SDL_SCANCODE_A)}, {"key down A", "key up A"}},
      {"repeats are one press", {key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true)}, {"key down Space"}},
      {"digits and arrows", {key(SDL_KEYDOWN, SDL_SCANCODE_0), key(SDL_KEYDOWN, SDL_SCANCODE_7), key(SDL_KEYDOWN, SDL_SCANCODE_LEFT)},
       {"key down 0", "key down 7", "key down LeftArrow"}},
      {"window keys stay with the window", {key(SDL_KEYDOWN, SDL_SCANCODE_F3), key(SDL_KEYDOWN, SDL_SCANCODE_F11)}, {}},
      {"unknown keys are dropped", {key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK)}, {}},
      {"left button is the pointer, y from the bottom",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 30)},
       {"pointer down 100 700", "pointer up 110 690"}},
      {"movement between frames is one move",
       {motion(10, 10), motion(20, 20), motion(30, 40), frame(), motion(31, 40)},
       {"pointer move 30 680", "pointer move 31 680"}},
      {"movement then a press: the press carries the position",
       {motion(10, 10), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 10)}, {"pointer down 12 710"}},
      {"right and middle buttons", {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 5),
                                    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5)},
       {"pointer move 5 715", "mouse down 1", "mouse down 2"}},
      {"wheel notches", {wheel(1), wheel(-0.5f)}, {"scroll 1", "scroll -0.5"}},
      {"a finger is a pointer of its own", {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
                                            finger(SDL_FINGERUP, 7, 0.75f, 0.5f)},
       {"pointer 1 down 640 540", "pointer 1 up 960 360"}},
      {"every finger is followed by its id",
       {finger(SDL_FINGERDOWN, 31, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 9, 0.2f, 0.2f),
        finger(SDL_FINGERMOTION, 31, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 9, 0.3f, 0.2f), frame(),
        finger(SDL_FINGERUP, 31, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f), finger(SDL_FINGERUP, 9, 0.3f, 0.25f)},
       {"pointer 1 down 640 360", "pointer 2 down 128 648", "pointer 1 move 320 360", "pointer 2 move 384 576",
        "pointer 1 up 320 360", "pointer 1 down 1152 72", "pointer 2 up 384 540"}},
      {"the mouse is pointer 0 beside the fingers",
       {finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20), motion(120, 20),
        finger(SDL_FINGERUP, 5, 0.5f, 0.5f)},
       {"pointer 1 down 640 360", "pointer down 100 700", "pointer 1 up 640 360", "pointer move 120 700"}},
      {"mouse events made from touches are ignored",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID), motion(60, 60, SDL_TOUCH_MOUSEID)}, {}},
  };
  for (const Case& c : cases) {
    // A new mapper for each case, so that held keys, the last position and finger numbers do not
    // leak into the next one.
    InputMapper m;
    m.setWindowSize(1280, 720, 1280, 720);
    EXPECT_EQ(feed(m, c.events), c.expected) << c.what;
  }
}

TEST(InputMapper, HighDensityScreensCountDrawablePixels) {
  InputMapper m;
  // Window size first, drawable size second, so the scale is 2: x = 100 becomes 200, and y = 60
  // becomes 120, then 720 - 120 = 600.
  m.setWindowSize(640, 360, 1280, 720);
  EXPECT_EQ(feed(m, {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60)}), (std::vector<std::string>{"pointer down 200 600"}));
  EXPECT_EQ(lines({m.screenCommand()}), (std::vector<std::string>{"screen 1280 720"}));
}

TEST(InputMapper, LosingFocusReleasesWhatIsHeld) {
  InputMapper m;
  m.setWindowSize(1280, 720, 1280, 720);
  // The returned lines are ignored; the call is there to leave two keys, two buttons and a finger
  // held.
  feed(m, {key(SDL_KEYDOWN, SDL_SCANCODE_W), key(SDL_KEYDOWN, SDL_SCANCODE_D), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 60),
           button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 60), finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)});
  std::vector<ScriptEvent> out;
  m.releaseAll(out);
  // Releases come out in a fixed order: keys, left pointer, fingers, other buttons. D comes before
  // W although W was pressed first. Each pointer is released at its last known position.
  EXPECT_EQ(lines(out), (std::vector<std::string>{"key up D", "key up W", "pointer up 40 660", "pointer 1 up 640 360", "mouse up 1"}));
  out.clear();
  // The first call also cleared the held state, so a second one has nothing to release.
  m.releaseAll(out);
  EXPECT_TRUE(out.empty());
}

TEST(InputMapper, AfterAnOverlayTheGameResumesFromWhatIsPhysicallyHeld) {
  InputMapper m;
  m.setWindowSize(1280, 720, 1280, 720);
  // Before the overlay: W and A held, the left button dragging, the right button, two fingers.
  feed(m, {key(SDL_KEYDOWN, SDL_SCANCODE_W), key(SDL_KEYDOWN, SDL_SCANCODE_A), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 60),
           button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 60), finger(SDL_FINGERDOWN, 11, 0.1f, 0.9f),
           finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f)});
  // While it covered the game the player let go of A, the right button and finger 12, moved the
  // mouse and finger 11, and pressed D and put down finger 13 (those were the overlay's).
  HeldInput now;
  now.keys[static_cast<size_t>(Key::W)] = true;
  // D went down during the overlay, so resume() must not report it as a press to the game.
  now.keys[static_cast<size_t>(Key::D)] = true;
  now.left = true;
  now.mouseX = 50;
  now.mouseY = 60;
  // Finger 11 has moved, 12 is absent and so counts as lifted, and 13 is new and gets no pointer.
  now.fingers = {{11, 0.2f, 0.9f}, {13, 0.5f, 0.5f}};
  std::vector<ScriptEvent> out;
  m.resume(now, out);
  m.flushMotion(out);
  // Releases come before moves. Finger 12 is lifted where the game last saw it, (0.9, 0.9), which
  // is 1152 and 720 - 648 = 72. Finger 11 keeps its number 1 and moves to 0.2 * 1280 = 256.
  EXPECT_EQ(lines(out), (std::vector<std::string>{"key up A", "mouse up 1", "pointer 2 up 1152 72", "pointer move 50 660",
                                                  "pointer 1 move 256 72"}));
  // What the overlay took stays the overlay's: its release reaches no one; W is still held.
  EXPECT_EQ(feed(m, {key(SDL_KEYUP, SDL_SCANCODE_D), finger(SDL_FINGERUP, 13, 0.5f, 0.5f), key(SDL_KEYDOWN, SDL_SCANCODE_W)}),
            std::vector<std::string>{});
  // Once the overlay's D has been released, a new press of it belongs to the game again.
  EXPECT_EQ(feed(m, {key(SDL_KEYDOWN, SDL_SCANCODE_D), key(SDL_KEYUP, SDL_SCANCODE_W)}),
            (std::vector<std::string>{"key down D", "key up W"}));
  // Nothing held any more: everything is released at the next resume.
  out.clear();
  // A default HeldInput has the mouse at 0, 0, so the left button is released there, at "0 720"
  // after the flip. W was already released and does not appear again.
  m.resume(HeldInput{}, out);
  EXPECT_EQ(lines(out), (std::vector<std::string>{"key up D", "pointer up 0 720", "pointer 1 up 256 72"}));
}

TEST(InputMapper, OverlaysGetPressesInWindowPixels) {
  InputMapper m;
  m.setWindowSize(640, 360, 1280, 720);
  const auto press = m.overlayPress(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60));
  ASSERT_TRUE(press);
  EXPECT_TRUE(press->down);
  // Scaled by 2 like the game's input, but y still counts from the top: 60 becomes 120, not 600.
  EXPECT_FLOAT_EQ(press->x, 200);
  EXPECT_FLOAT_EQ(press->y, 120);
  // Lifts are reported too, with down false. The finger's fractions are taken of the drawable
  // size: 0.5 * 1280 = 640 and 0.25 * 720 = 180.
  const auto lift = m.overlayPress(finger(SDL_FINGERUP, 3, 0.5f, 0.25f));
  ASSERT_TRUE(lift);
  EXPECT_FALSE(lift->down);
  EXPECT_FLOAT_EQ(lift->x, 640);
  EXPECT_FLOAT_EQ(lift->y, 180);
  EXPECT_FALSE(m.overlayPress(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID))) << "a touch counts once";
  EXPECT_FALSE(m.overlayPress(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1)));
  EXPECT_FALSE(m.overlayPress(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)));
}

TEST(InputMapper, RecordedLinesReadBackAsTheSameEvents) {
  bool quit = false;
  ScriptCommands commands;
  // The parser gets this table of commands, so both sets are registered before any text is read.
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  std::vector<ScriptEvent> events(6);
  events[0] = {0.0, 0, "screen", {"1280", "720"}};
  events[1] = {1.0 / 60.0, 0, "pointer", {"down", "100.5", "-3"}};
  events[2] = {17.0 / 60.0, 0, "axis", {"Mouse X", "0.25"}};
  events[3] = {2.5, 0, "host", {"QV_RewardManager", "RewardCallBack", ""}};
  // Quotes, a backslash and a # inside one argument: it reads back whole only if the writer
  // escapes it and the parser does not take the # for a comment.
  events[4] = {2.5, 0, "host", {"Obj", "Say", "a \"quoted\" \\ value # not a comment"}};
  events[5] = {2.6, 0, "pointer", {"3", "move", "12", "700"}};
  std::string text;
  for (const ScriptEvent& e : events) text += scriptLine(e) + "\n";
  // 1/60 s is 0.0166666..., cut to 0.016666 where rounding would give 0.016667, a time later than
  // the event's own.
  EXPECT_NE(text.find("0.016666 pointer down 100.5 -3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("0.283333 axis \"Mouse X\" 0.25\n"), std::string::npos) << text;
  const ScriptParseResult parsed = parseScript(text, "rec.txt", commands);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(parsed.events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(parsed.events[i].command, events[i].command);
    EXPECT_EQ(parsed.events[i].args, events[i].args);
    // Cut to microseconds: never later than the frame the event was applied before.
    EXPECT_LE(parsed.events[i].time, events[i].time);
    // The cut loses less than one microsecond.
    EXPECT_GT(parsed.events[i].time, events[i].time - 1e-6);
  }
}

}  // namespace
}  // namespace jr::desktop
