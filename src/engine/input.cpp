/*
 * Stores held state and per-frame edges for keys, mouse buttons and pointers, and works out axes
 * and touches from them on request. The setters ignore repeated presses and releases, raise edge
 * flags and, for pointers, append to an ordered change list. endFrame wipes the per-frame part but
 * leaves held state and positions, so input has to be written before the frame that should see it.
 * Mouse button 0 shares pointer 0's state, which keeps clicks and touches in step. The script
 * commands at the end drive the same setters, and their actions rely on the checks paired with
 * them.
 */
#include "engine/input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/render.h"
#include "engine/script.h"
#include "engine/world.h"

namespace jr {

namespace {

// Indexed by the numeric value of Key, so the order must match the enumerators exactly. A name
// left out would shift the later ones and leave an empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames{
    "A",         "B",          "C",           "D",            "E",       "F",        "G",         "H",
    "I",         "J",          "K",           "L",            "M",       "N",        "O",         "P",
    "Q",         "R",          "S",           "T",            "U",       "V",        "W",         "X",
    "Y",         "Z",          "0",           "1",            "2",       "3",        "4",         "5",
    "6",         "7",          "8",           "9",            "Space",   "Return",   "Escape",    "Tab",
    "Backspace", "LeftShift",  "RightShift",  "LeftControl",  "RightControl", "LeftAlt", "RightAlt",
    "UpArrow",   "DownArrow",  "LeftArrow",   "RightArrow",   "F1",      "F2",       "F3",        "F4",
    "F5",        "F6",         "F7",          "F8",           "F9",      "F10",      "F11",       "F12"};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 5> kAxisNames{"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};

bool parseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // Rejects empty text, trailing characters and values that are not finite: "1.5x" stops at the x,
  // and "1e99" overflows to infinity.
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

std::string checkNumbers(const ScriptEvent& e, size_t from) {
  for (size_t i = from; i < e.args.size(); ++i) {
    float v = 0;
    if (!parseFloat(e.args[i], v)) return "\"" + e.args[i] + "\" is not a number";
  }
  return {};
}

// Expects text that checkNumbers has accepted; otherwise "12x" would quietly read as 12 and a word
// as 0.
float number(const std::string& s) {
  float v = 0;
  parseFloat(s, v);
  return v;
}

// "pointer [ID] ACTION X Y": where the action word is (0 without an id, 1 with one) and the id
// (0 without one; -1 when the first word is meant as an id but is not a valid one).
struct PointerWords {
  size_t first = 0;
  int id = 0;
};

// Three words mean no id, so "down 10 20" gives {0, 0}. With four, "3 down 10 20" gives {1, 3} and
// "40 down 10 20" gives {1, -1}, as 40 is above kMaxPointerId.
PointerWords pointerWords(const ScriptEvent& e) {
  if (e.args.size() < 4) return {};
  const std::string& word = e.args[0];
  int id = -1;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
  // from_chars stops at the first character it can't use, so without the end test "3x" would pass
  // as 3.
  const bool whole = ec == std::errc() && p == word.data() + word.size();
  return {1, whole && id >= 0 && id <= kMaxPointerId ? id : -1};
}

}  // namespace

std::string_view keyName(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

std::optional<Key> keyFromName(std::string_view name) {
  // "Enter" is not in the name table, so the alias is tested before the search.
  if (equalsIgnoreCase(name, "Enter")) return Key::Return;
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (equalsIgnoreCase(kKeyNames[i], name)) return static_cast<Key>(i);
  }
  return std::nullopt;
}

Input::Input(World& world) : WorldSystem(world) {}

const Input::ButtonState* Input::button(int b) const {
  // PointerState derives from ButtonState, so pointer 0's entry can be handed out as button 0's
  // state.
  if (b == 0) return &pointers_[0];
  return b > 0 && b < kMouseButtons ? &buttons_[static_cast<size_t>(b)] : nullptr;
}

bool Input::mouseButton(int b) const { return button(b) && button(b)->held; }
bool Input::mouseButtonDown(int b) const { return button(b) && button(b)->down; }
bool Input::mouseButtonUp(int b) const { return button(b) && button(b)->up; }
Vector2 Input::pressPosition(int b) const { return button(b) ? button(b)->pressedAt : Vector2{}; }
Vector2 Input::releasePosition(int b) const { return button(b) ? button(b)->releasedAt : Vector2{}; }

bool Input::isAxisName(std::string_view name) {
  return std::find(kAxisNames.begin(), kAxisNames.end(), name) != kAxisNames.end();
}

// A key and its alternate count once: D with RightArrow gives 1, not 2, and adding A brings it
// back to 0.
float Input::keyAxis(Key plus, Key plusAlt, Key minus, Key minusAlt) const {
  float v = 0;
  if (key(plus) || key(plusAlt)) v += 1;
  if (key(minus) || key(minusAlt)) v -= 1;
  return v;
}

float Input::axis(std::string_view name) const {
  // The comparison is strict, so keys at 1 beat a set value of -1, while keys at 0 give way to
  // 0.4.
  auto merge = [](float keys, float other) { return std::fabs(other) > std::fabs(keys) ? other : keys; };
  if (name == "Horizontal") return merge(keyAxis(Key::D, Key::RightArrow, Key::A, Key::LeftArrow), heldHorizontal_);
  if (name == "Vertical") return merge(keyAxis(Key::W, Key::UpArrow, Key::S, Key::DownArrow), heldVertical_);
  if (name == "Mouse X") return pointerAxes(0).x;
  if (name == "Mouse Y") return pointerAxes(0).y;
  if (name == "Mouse ScrollWheel") return scroll_ * scrollSensitivity + frameScroll_;
  // insert reports true just the first time a name is seen, which keeps an axis read every frame
  // from filling the log.
  if (unknownAxes_.insert(std::string(name)).second) {
    world().log().write("Input: unknown axis \"" + std::string(name) + "\" reads 0");
  }
  return 0;
}

bool Input::pointerHeld(int id) const { return validPointer(id) && pointers_[static_cast<size_t>(id)].held; }

Vector2 Input::pointerPosition(int id) const {
  return validPointer(id) ? pointers_[static_cast<size_t>(id)].position : Vector2{};
}

Vector2 Input::pointerAxes(int id) const {
  const Vector2 d = validPointer(id) ? pointers_[static_cast<size_t>(id)].delta : Vector2{};
  // With the default sensitivity, 20 pixels of movement and a set value of 0.5 give 20 * 0.1 + 0.5
  // = 2.5. An id out of range still gets the set values.
  return {d.x * mouseSensitivity + frameMouseX_, d.y * mouseSensitivity + frameMouseY_};
}

const std::vector<Touch>& Input::touches() const {
  // The list is rebuilt on the first read after a change and reused until the next. The returned
  // reference is to this shared list, so its contents change with a later rebuild.
  if (!touchesStale_) return touches_;
  touches_.clear();
  for (int id = 0; id <= kMaxPointerId; ++id) {
    const PointerState& p = pointers_[static_cast<size_t>(id)];
    if (!p.held && !p.up) continue;
    TouchPhase phase = TouchPhase::Stationary;
    // The order of the tests decides the phase: a tap pressed and released before the frame is no
    // longer held and reads Ended, and a press that also moved reads Began.
    if (!p.held) phase = p.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (p.down) phase = TouchPhase::Began;
    else if (p.moved) phase = TouchPhase::Moved;
    touches_.push_back({id, phase, p.position, p.delta, p.pressedAt});
  }
  touchesStale_ = false;
  return touches_;
}

void Input::setKey(Key k, bool down) {
  // Key::Count is the size of keys_, so this value or a larger one would index past the end.
  if (k >= Key::Count) return;
  KeyState& s = keys_[index(k)];
  // Repeated presses of a held key stop here, so they raise no new down edge.
  if (s.held == down) return;
  s.held = down;
  if (down) {
    s.down = true;
  } else {
    s.up = true;
  }
}

void Input::setMouseButton(int b, bool down) {
  if (b == 0) {
    // Button 0 is pointer 0 pressed or released where it is.
    const Vector2 at = pointers_[0].position;
    // Going through pointerDown and pointerUp also records the change for the UI and refreshes the
    // touches; buttons 1 and 2 do neither.
    if (down) pointerDown(0, at);
    else pointerUp(0, at);
    return;
  }
  if (b < 0 || b >= kMouseButtons) return;
  ButtonState& s = buttons_[static_cast<size_t>(b)];
  if (s.held == down) return;
  s.held = down;
  if (down) {
    s.down = true;
    s.pressedAt = pointers_[0].position;
  } else {
    s.up = true;
    s.releasedAt = pointers_[0].position;
  }
}

void Input::pointerDown(int id, Vector2 position) {
  if (!validPointer(id)) return;
  PointerState& p = pointers_[static_cast<size_t>(id)];
  if (p.held) return;
  // The position is set without touching delta, so a finger landing far from its last spot does
  // not make the pointer axes jump.
  p.position = position;
  p.held = p.down = true;
  p.pressedAt = position;
  changes_.push_back({id, PointerChange::Action::Down, position});
  touchesStale_ = true;
}

void Input::pointerMove(int id, Vector2 position) {
  if (!validPointer(id)) return;
  PointerState& p = pointers_[static_cast<size_t>(id)];
  // Pointer 0 may move unpressed, as a hovering mouse does; other pointers exist only while
  // pressed.
  if (!p.held && id != 0) return;
  const Vector2 step = position - p.position;
  // Steps add up over the frame: moving x from 10 to 14 and then to 11 leaves a delta of 4 - 3 =
  // 1.
  p.delta += step;
  p.position = position;
  // Hovering changes position and delta but enters no change. For a held pointer, moved is kept
  // apart from delta, so going out and back still reads Moved although delta ends at 0.
  if (!p.held || (step.x == 0 && step.y == 0)) return;
  p.moved = true;
  changes_.push_back({id, PointerChange::Action::Move, position});
  touchesStale_ = true;
}

void Input::pointerUp(int id, Vector2 position) {
  // Moving first means a release at a new place is written as Move, then Up, with the last step
  // counted in delta. An invalid id falls through both calls without effect.
  pointerMove(id, position);
  if (pointerHeld(id)) release(id, false);
}

void Input::pointerCancel(int id) {
  if (pointerHeld(id)) release(id, true);
}

// Does no checks of its own: callers must first make sure, through pointerHeld, that the id is
// valid and pressed, or a false Up would be written.
void Input::release(int id, bool canceled) {
  PointerState& p = pointers_[static_cast<size_t>(id)];
  p.held = false;
  p.up = true;
  p.canceled = canceled;
  p.releasedAt = p.position;
  changes_.push_back({id, canceled ? PointerChange::Action::Cancel : PointerChange::Action::Up, p.position});
  touchesStale_ = true;
}

void Input::addScroll(float notches) { scroll_ += notches; }

bool Input::setAxis(std::string_view name, float value) {
  if (name == "Horizontal") {
    heldHorizontal_ = clampf(value, -1, 1);
  } else if (name == "Vertical") {
    heldVertical_ = clampf(value, -1, 1);
  } else if (name == "Mouse X") {
    // Mouse values are stored unclamped and replace an earlier one set for the same frame; they
    // don't add up.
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
  for (size_t i = 0; i < keys_.size(); ++i) setKey(static_cast<Key>(i), false);
  // Starts at 1 because button 0 is released with pointer 0 in the loop below. Using the normal
  // setters gives held keys and buttons their up edge and leaves free ones alone.
  for (int b = 1; b < kMouseButtons; ++b) setMouseButton(b, false);
  for (int id = 0; id <= kMaxPointerId; ++id) {
    if (pointerHeld(id)) release(id, false);
  }
  heldHorizontal_ = heldVertical_ = 0;
  frameMouseX_ = frameMouseY_ = frameScroll_ = 0;
}

void Input::endFrame() {
  for (KeyState& s : keys_) s.down = s.up = false;
  for (ButtonState& s : buttons_) s.down = s.up = false;
  for (PointerState& p : pointers_) {
    p.down = p.up = p.canceled = p.moved = false;
    p.delta = {};
  }
  changes_.clear();
  // Ended pointers must leave the list and Began must turn into Stationary, even if nothing is
  // written before the next frame.
  touchesStale_ = true;
  scroll_ = 0;
  frameMouseX_ = frameMouseY_ = frameScroll_ = 0;
}

void addInputCommands(ScriptCommands& commands) {
  auto upDown = [](const ScriptEvent& e) -> std::string {
    return (e.args[0] == "down" || e.args[0] == "up") ? "" : "expected \"down\" or \"up\", got \"" + e.args[0] + "\"";
  };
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
      "pointer", 3, 4,
      [](World& w, const ScriptEvent& e) {
        const PointerWords p = pointerWords(e);
        Input& in = w.system<Input>();
        // Coordinates follow the action word: for "3 down 10 20" first is 1, so they are words 2
        // and 3; without an id they are words 1 and 2.
        const Vector2 at{number(e.args[p.first + 1]), number(e.args[p.first + 2])};
        const std::string& action = e.args[p.first];
        if (action == "down") in.pointerDown(p.id, at);
        else if (action == "move") in.pointerMove(p.id, at);
        else in.pointerUp(p.id, at);
      },
      [](const ScriptEvent& e) -> std::string {
        const PointerWords p = pointerWords(e);
        // The id must be checked here because pointerDown and the others silently ignore -1.
        if (p.first == 1 && p.id < 0) {
          return "a pointer id is a whole number from 0 to " + std::to_string(kMaxPointerId) + ", got \"" + e.args[0] + "\"";
        }
        const std::string& action = e.args[p.first];
        if (action != "down" && action != "move" && action != "up") {
          return "expected \"down\", \"move\" or \"up\", got \"" + action + "\"";
        }
        return checkNumbers(e, p.first + 1);
      });
  commands.add(
      "mouse", 2, 2,
      [](World& w, const ScriptEvent& e) { w.system<Input>().setMouseButton(std::atoi(e.args[1].c_str()), e.args[0] == "down"); },
      [upDown](const ScriptEvent& e) -> std::string {
        if (std::string p = upDown(e); !p.empty()) return p;
        // Compares the text itself, since atoi turns a word such as "left" into 0 and would press
        // button 0.
        return (e.args[1] == "0" || e.args[1] == "1" || e.args[1] == "2") ? "" : "a mouse button is 0, 1 or 2, got \"" + e.args[1] + "\"";
      });
  commands.add(
      "scroll", 1, 1, [](World& w, const ScriptEvent& e) { w.system<Input>().addScroll(number(e.args[0])); },
      [](const ScriptEvent& e) { return checkNumbers(e, 0); });
  commands.add(
      "screen", 2, 2,
      [](World& w, const ScriptEvent& e) { w.system<Screen>().setSize(number(e.args[0]), number(e.args[1])); },
      [](const ScriptEvent& e) -> std::string {
        // Numbers are checked first because number() reads a word as 0, which would be reported as
        // a screen that is too small.
        if (std::string p = checkNumbers(e, 0); !p.empty()) return p;
        return (number(e.args[0]) >= 1 && number(e.args[1]) >= 1) ? "" : "a screen is at least 1 x 1 pixels";
      });
}

}  // namespace jr
