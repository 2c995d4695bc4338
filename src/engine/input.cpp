/*
 * Keeps held state, per-frame edges and pointer data for keys and mouse buttons, and turns them
 * into named axis values on request. The setters change that state between frames, the readers
 * look at it during a frame, and endFrame clears the per-frame part while held state carries over.
 * The script commands at the end drive the same setters, each with a check that vets the arguments
 * its action then uses untested.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render.h"
#include "engine/script.h"
#include "engine/world.h"

namespace jr {

namespace {

// The order must match the Key enumerators: keyName indexes this table with the enumerator's value
// and keyFromName casts the index back. A name out of place would swap keys in scripts.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames{
    "A",         "B",          "C",           "D",            "E",       "F",        "G",         "H",
    "I",         "J",          "K",           "L",            "M",       "N",        "O",         "P",
    "Q",         "R",          "S",           "T",            "U",       "V",        "W",         "X",
    "Y",         "Z",          "0",           "1",            "2",       "3",        "4",         "5",
    "6",         "7",          "8",           "9",            "Space",   "Return",   "Escape",    "Tab",
    "Backspace", "LeftShift",  "RightShift",  "LeftControl",  "RightControl", "LeftAlt", "RightAlt",
    "UpArrow",   "DownArrow",  "LeftArrow",   "RightArrow",   "F1",      "F2",       "F3",        "F4",
    "F5",        "F6",         "F7",          "F8",           "F9",      "F10",      "F11",       "F12"};

// Folds ASCII letters only, so the result does not depend on the locale. Equal lengths are settled
// first, which keeps b[i] in range.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Compared exactly, unlike key names. A name added here also needs a branch in axis and in
// setAxis.
constexpr std::array<std::string_view, 5> kAxisNames{"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};

// True only when the text converts to its very end and the value is finite: "" and "12px" fail,
// and so does "1e99", which overflows a float to infinity. `out` is written even on failure.
bool parseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

// Returns the message for the first argument that is not a number, or an empty string when there
// is none. `from` skips leading words such as "down".
std::string checkNumbers(const ScriptEvent& e, size_t from) {
  for (size_t i = from; i < e.args.size(); ++i) {
    float v = 0;
    if (!parseFloat(e.args[i], v)) return "\"" + e.args[i] + "\" is not a number";
  }
  return {};
}

// Drops parseFloat's result, so it is meant for arguments that checkNumbers has already accepted;
// text with no number in it gives 0.
float number(const std::string& s) {
  float v = 0;
  parseFloat(s, v);
  return v;
}

}  // namespace

std::string_view keyName(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

// "Enter" is tested on its own because the table holds only "Return" for that key.
std::optional<Key> keyFromName(std::string_view name) {
  if (equalsIgnoreCase(name, "Enter")) return Key::Return;
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (equalsIgnoreCase(kKeyNames[i], name)) return static_cast<Key>(i);
  }
  return std::nullopt;
}

Input::Input(World& world) : WorldSystem(world) {}

// The range test must come before the cast, since a negative number would turn into a huge index.
bool Input::mouseButton(int b) const { return b >= 0 && b < kMouseButtons && buttons_[static_cast<size_t>(b)].held; }
bool Input::mouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && buttons_[static_cast<size_t>(b)].down; }
bool Input::mouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && buttons_[static_cast<size_t>(b)].up; }

// An out-of-range button gives the same default vector as a button that was never pressed.
Vector2 Input::pressPosition(int b) const {
  return b >= 0 && b < kMouseButtons ? buttons_[static_cast<size_t>(b)].pressedAt : Vector2{};
}

Vector2 Input::releasePosition(int b) const {
  return b >= 0 && b < kMouseButtons ? buttons_[static_cast<size_t>(b)].releasedAt : Vector2{};
}

bool Input::isAxisName(std::string_view name) {
  return std::find(kAxisNames.begin(), kAxisNames.end(), name) != kAxisNames.end();
}

// Two keys for one direction count once: D with RightArrow gives 1, not 2, and adding A brings it
// to 0.
float Input::keyAxis(Key plus, Key plusAlt, Key minus, Key minusAlt) const {
  float v = 0;
  if (key(plus) || key(plusAlt)) v += 1;
  if (key(minus) || key(minusAlt)) v -= 1;
  return v;
}

float Input::axis(std::string_view name) const {
  // The strict comparison leaves ties to the keys: keys 1 with a set value of -1 give 1. Opposite
  // keys cancel to 0, so a set value of 0.4 then shows through.
  auto merge = [](float keys, float other) { return std::fabs(other) > std::fabs(keys) ? other : keys; };
  if (name == "Horizontal") return merge(keyAxis(Key::D, Key::RightArrow, Key::A, Key::LeftArrow), heldHorizontal_);
  if (name == "Vertical") return merge(keyAxis(Key::W, Key::UpArrow, Key::S, Key::DownArrow), heldVertical_);
  // With the default sensitivity, 30 pixels of movement and a set value of 0.5 read 30 * 0.1 + 0.5
  // = 3.5.
  if (name == "Mouse X") return pointerDelta_.x * mouseSensitivity + frameMouseX_;
  if (name == "Mouse Y") return pointerDelta_.y * mouseSensitivity + frameMouseY_;
  if (name == "Mouse ScrollWheel") return scroll_ * scrollSensitivity + frameScroll_;
  // insert reports true only for a name not yet in the set, which limits the log to one line per
  // name even if a game asks every frame. The set is mutable because reading an axis is const.
  if (unknownAxes_.insert(std::string(name)).second) {
    world().log().write("Input: unknown axis \"" + std::string(name) + "\" reads 0");
  }
  return 0;
}

void Input::setKey(Key k, bool down) {
  if (k >= Key::Count) return;
  KeyState& s = keys_[index(k)];
  // Without this return, a repeated press of a held key would raise a new down edge each time.
  if (s.held == down) return;
  s.held = down;
  // The opposite edge is left alone, so a press and a release between two frames set both down and
  // up.
  if (down) {
    s.down = true;
  } else {
    s.up = true;
  }
}

void Input::setMouseButton(int b, bool down) {
  if (b < 0 || b >= kMouseButtons) return;
  ButtonState& s = buttons_[static_cast<size_t>(b)];
  if (s.held == down) return;
  s.held = down;
  if (down) {
    s.down = true;
    // Records the pointer as it stands now, so a caller must place the pointer before pressing.
    s.pressedAt = pointer_;
  } else {
    s.up = true;
    s.releasedAt = pointer_;
  }
}

void Input::movePointer(Vector2 position) {
  // Adds up over several moves in a frame: going from x 10 to 15 and then to 12 gives 5 - 3 = 2.
  pointerDelta_ += position - pointer_;
  pointer_ = position;
}

void Input::addScroll(float notches) { scroll_ += notches; }

// A second call for the same axis replaces the first value rather than adding to it, unlike
// addScroll.
bool Input::setAxis(std::string_view name, float value) {
  if (name == "Horizontal") {
    heldHorizontal_ = clampf(value, -1, 1);
  } else if (name == "Vertical") {
    heldVertical_ = clampf(value, -1, 1);
  } else if (name == "Mouse X") {
    frameMouseX_ = value;
  } else if (name == "Mouse Y") {
    frameMouseY_ = value;
  } else if (name == "Mouse ScrollWheel") {
    frameScroll_ = value;
  } else {
    return false;
  }
  return true;
}

void Input::releaseAll() {
  // Going through the setters gives each held key and button its up edge and release position,
  // while free ones stay untouched.
  for (size_t i = 0; i < keys_.size(); ++i) setKey(static_cast<Key>(i), false);
  for (int b = 0; b < kMouseButtons; ++b) setMouseButton(b, false);
  heldHorizontal_ = heldVertical_ = 0;
  frameMouseX_ = frameMouseY_ = frameScroll_ = 0;
}

// Held flags, the pointer position, press and release positions and the two held axes are kept for
// the next frame.
void Input::endFrame() {
  for (KeyState& s : keys_) s.down = s.up = false;
  for (ButtonState& s : buttons_) s.down = s.up = false;
  pointerDelta_ = {};
  scroll_ = 0;
  frameMouseX_ = frameMouseY_ = frameScroll_ = 0;
}

void addInputCommands(ScriptCommands& commands) {
  auto upDown = [](const ScriptEvent& e) -> std::string {
    return (e.args[0] == "down" || e.args[0] == "up") ? "" : "expected \"down\" or \"up\", got \"" + e.args[0] + "\"";
  };
  // The action dereferences keyFromName's result without a test, so it depends on the check below
  // having refused unknown names.
  commands.add(
      "key", 2, 2,
      [](World& w, const ScriptEvent& e) { w.system<Input>().setKey(*keyFromName(e.args[1]), e.args[0] == "down"); },
      [upDown](const ScriptEvent& e) -> std::string {
        if (std::string p = upDown(e); !p.empty()) return p;
        return keyFromName(e.args[1]) ? "" : "unknown key \"" + e.args[1] + "\"";
      });
  commands.add(
      "axis", 2, 2, [](World& w, const ScriptEvent& e) { w.system<Input>().setAxis(e.args[0], number(e.args[1])); },
      [](const ScriptEvent& e) -> std::string {
        if (!Input::isAxisName(e.args[0])) {
          return "unknown axis \"" + e.args[0] + "\" (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\", \"Mouse ScrollWheel\")";
        }
        return checkNumbers(e, 1);
      });
  commands.add(
      "pointer", 3, 3,
      [](World& w, const ScriptEvent& e) {
        Input& in = w.system<Input>();
        const Vector2 at{number(e.args[1]), number(e.args[2])};
        if (e.args[0] == "down") {
          // The position is set before the press so that pressPosition is the landing point. Using
          // movePointer here would count the jump from the last touch as movement.
          in.setPointerPosition(at);
          in.setMouseButton(0, true);
          return;
        }
        // Moves before releasing, so the last stretch counts as movement and releasePosition is
        // the new point.
        in.movePointer(at);
        if (e.args[0] == "up") in.setMouseButton(0, false);
      },
      [](const ScriptEvent& e) -> std::string {
        if (e.args[0] != "down" && e.args[0] != "move" && e.args[0] != "up") {
          return "expected \"down\", \"move\" or \"up\", got \"" + e.args[0] + "\"";
        }
        return checkNumbers(e, 1);
      });
  commands.add(
      "mouse", 2, 2,
      [](World& w, const ScriptEvent& e) { w.system<Input>().setMouseButton(std::atoi(e.args[1].c_str()), e.args[0] == "down"); },
      [upDown](const ScriptEvent& e) -> std::string {
        if (std::string p = upDown(e); !p.empty()) return p;
        // Comparing whole strings means atoi in the action sees just these three texts; "01" or
        // "1x" is refused.
        return (e.args[1] == "0" || e.args[1] == "1" || e.args[1] == "2") ? "" : "a mouse button is 0, 1 or 2, got \"" + e.args[1] + "\"";
      });
  commands.add(
      "scroll", 1, 1, [](World& w, const ScriptEvent& e) { w.system<Input>().addScroll(number(e.args[0])); },
      [](const ScriptEvent& e) { return checkNumbers(e, 0); });
  commands.add(
      "screen", 2, 2,
      [](World& w, const ScriptEvent& e) { w.system<Screen>().setSize(number(e.args[0]), number(e.args[1])); },
      [](const ScriptEvent& e) -> std::string {
        if (std::string p = checkNumbers(e, 0); !p.empty()) return p;
        // The numbers are known to be valid by now. Fractions pass from 1 up, so 1.5 is accepted
        // and 0.5 is not.
        return (number(e.args[0]) >= 1 && number(e.args[1]) >= 1) ? "" : "a screen is at least 1 x 1 pixels";
      });
}

}  // namespace jr
