/*
 * Converts SDL events into script commands while tracking what the game believes is held.
 * translate() emits key, button and finger changes at once but stores movement, which
 * flushMotion() sends once per frame. The held flags, followed fingers and last sent positions are
 * shared with releaseAll() and resume(): a press or release that agrees with them is dropped, so
 * the game gets no second press and no release without a press. setWindowSize() has to run before
 * positions are converted, since the conversions use its sizes and scales.
 */
#include "desktop/input_mapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/math.h"

namespace jr::desktop {

namespace {

ScriptEvent command(std::string name, std::vector<std::string> args) {
  ScriptEvent e;
  e.command = std::move(name);
  e.args = std::move(args);
  return e;
}

// An empty argument needs quotes too, or it would leave just a space and vanish from the line.
bool needsQuotes(const std::string& s) {
  if (s.empty()) return true;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '#') return true;
  }
  return false;
}

}  // namespace

std::optional<Key> keyFromScancode(SDL_Scancode code) {
  // The three ranges rely on Key listing letters, digits 1-9 and F1-F12 in the same unbroken order
  // as SDL: scancode D is A + 3 and gives Key::A + 3. SDL puts 0 after 9, so it is handled apart.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  }
  switch (code) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    default: return std::nullopt;
  }
}

std::string scriptNumber(float v) { return formatFloat(v); }

// Example: at time 1.2345678 the command say with the argument a "b" becomes 1.234567 say "a
// \"b\"".
std::string scriptLine(const ScriptEvent& e) {
  // Times are cut (not rounded) to microseconds, so an event never reads as later than the frame
  // it was applied before.
  char time[32];
  std::snprintf(time, sizeof time, "%.6f", std::floor(e.time * 1e6) / 1e6);
  std::string line = time;
  line += ' ';
  line += e.command;
  for (const std::string& a : e.args) {
    line += ' ';
    if (!needsQuotes(a)) {
      line += a;
      continue;
    }
    line += '"';
    for (char c : a) {
      if (c == '"' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

HeldInput HeldInput::fromSdl() {
  HeldInput h;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int code = 0; keys && code < count; ++code) {
    if (!keys[code]) continue;
    // Sets true and never false: Return and keypad Enter share one Key, so one being up must not
    // clear the other.
    if (const auto k = keyFromScancode(static_cast<SDL_Scancode>(code))) h.keys[static_cast<size_t>(*k)] = true;
  }
  int x = 0, y = 0;
  const Uint32 buttons = SDL_GetMouseState(&x, &y);
  h.left = (buttons & SDL_BUTTON_LMASK) != 0;
  h.right = (buttons & SDL_BUTTON_RMASK) != 0;
  h.middle = (buttons & SDL_BUTTON_MMASK) != 0;
  h.mouseX = static_cast<float>(x);
  h.mouseY = static_cast<float>(y);
  for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
    const SDL_TouchID device = SDL_GetTouchDevice(d);
    for (int i = 0; i < SDL_GetNumTouchFingers(device); ++i) {
      if (const SDL_Finger* f = SDL_GetTouchFinger(device, i)) h.fingers.push_back({f->id, f->x, f->y});
    }
  }
  return h;
}

// With 1280 points and 2560 pixels the scale is 2. A size of 0 falls back to 1 pixel or a scale of
// 1, which avoids a division by zero.
void InputMapper::setWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh) {
  pixelsWide_ = std::max(pixelsWide, 1);
  pixelsHigh_ = std::max(pixelsHigh, 1);
  sx_ = pointsWide > 0 ? static_cast<float>(pixelsWide_) / static_cast<float>(pointsWide) : 1.f;
  sy_ = pointsHigh > 0 ? static_cast<float>(pixelsHigh_) / static_cast<float>(pointsHigh) : 1.f;
}

// Scales, then flips y: with 1440 pixels and scale 2, y = 100 becomes 1440 - 200 = 1240. Because
// of the rounding, movement within one pixel equals last_ and is not sent.
std::pair<float, float> InputMapper::toPixels(float x, float y) const {
  return {std::round(x * sx_), std::round(static_cast<float>(pixelsHigh_) - y * sy_)};
}

std::pair<float, float> InputMapper::fingerToPixels(float x, float y) const {
  return {std::round(x * static_cast<float>(pixelsWide_)), std::round(static_cast<float>(pixelsHigh_) * (1.f - y))};
}

// Leaves y unflipped and changes no state, so a press taken by an overlay is not recorded as held
// for the game. The mouse event SDL makes from a touch is skipped because the finger event already
// gives the press.
std::optional<OverlayPress> InputMapper::overlayPress(const SDL_Event& e) const {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return OverlayPress{e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x) * sx_, static_cast<float>(e.button.y) * sy_};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      return OverlayPress{e.type == SDL_FINGERDOWN, e.tfinger.x * static_cast<float>(pixelsWide_),
                          e.tfinger.y * static_cast<float>(pixelsHigh_)};
    default:
      return std::nullopt;
  }
}

ScriptEvent InputMapper::screenCommand() const {
  return command("screen", {std::to_string(pixelsWide_), std::to_string(pixelsHigh_)});
}

// `id` must be below kPointers. The command carries its own position, so a waiting move is
// dropped; sent afterwards, it would drag the pointer back to an older place. Pointer 0 is written
// without its number: pointer down 10 20, against pointer 3 down 10 20.
ScriptEvent InputMapper::pointerEvent(int id, const char* what, float x, float y) {
  const auto i = static_cast<size_t>(id);
  pendingMove_[i].reset();
  last_[i] = {x, y};
  if (id == 0) return command("pointer", {what, scriptNumber(x), scriptNumber(y)});
  return command("pointer", {std::to_string(id), what, scriptNumber(x), scriptNumber(y)});
}

void InputMapper::movePending(int id, float x, float y) {
  const auto i = static_cast<size_t>(id);
  // A move back to the last sent position must still replace one that is waiting, or the outdated
  // one would be sent.
  if (std::pair{x, y} == last_[i] && !pendingMove_[i]) return;
  pendingMove_[i] = std::pair{x, y};
}

std::optional<int> InputMapper::pointerOf(SDL_FingerID finger) const {
  for (size_t i = 1; i < kPointers; ++i) {
    if (fingers_[i] == finger) return static_cast<int>(i);
  }
  return std::nullopt;
}

bool InputMapper::translate(const SDL_Event& e, std::vector<ScriptEvent>& out) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode code = e.key.keysym.scancode;
      // Tested before the key table, which does know F3 and F11.
      if (code == SDL_SCANCODE_F3 || code == SDL_SCANCODE_F11) return false;
      const auto key = keyFromScancode(code);
      if (!key) return true;
      const bool down = e.type == SDL_KEYDOWN;
      bool& held = held_[static_cast<size_t>(*key)];
      // Also drops the release of a key pressed under an overlay, as held_ never recorded that
      // press.
      if (e.key.repeat || held == down) return true;
      held = down;
      out.push_back(command("key", {down ? "down" : "up", std::string(keyName(*key))}));
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      auto [x, y] = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      movePending(0, x, y);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      auto [x, y] = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (leftHeld_ == down) return true;
        leftHeld_ = down;
        out.push_back(pointerEvent(0, down ? "down" : "up", x, y));
      } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
        const int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        if (buttonHeld_[static_cast<size_t>(b)] == down) return true;
        buttonHeld_[static_cast<size_t>(b)] = down;
        // The mouse command has no coordinates, so waiting movement goes out first and the click
        // lands where the cursor is.
        movePending(0, x, y);
        flushMotion(out);
        out.push_back(command("mouse", {down ? "down" : "up", std::to_string(b)}));
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      float notches = e.wheel.preciseY;
      // SDL reports reversed values when the system flips the wheel; negating them gives the same
      // sign under both settings.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0) out.push_back(command("scroll", {scriptNumber(notches)}));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const auto [x, y] = fingerToPixels(e.tfinger.x, e.tfinger.y);
      const std::optional<int> id = pointerOf(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (id) return true;
        // With fingers on 1, 2 and 3, lifting 2 lets the next finger take 2. A finger without a
        // slot has its later motion and release ignored, since pointerOf() does not find it.
        for (size_t i = 1; i < kPointers; ++i) {
          if (fingers_[i]) continue;
          fingers_[i] = e.tfinger.fingerId;
          out.push_back(pointerEvent(static_cast<int>(i), "down", x, y));
          break;  // more fingers than pointers: the extra ones are not followed
        }
      } else if (id && e.type == SDL_FINGERMOTION) {
        movePending(*id, x, y);
      } else if (id) {
        fingers_[static_cast<size_t>(*id)].reset();
        out.push_back(pointerEvent(*id, "up", x, y));
      }
      return true;
    }
    default:
      return false;
  }
}

void InputMapper::flushMotion(std::vector<ScriptEvent>& out) {
  for (size_t i = 0; i < kPointers; ++i) {
    if (!pendingMove_[i]) continue;
    const auto [x, y] = *pendingMove_[i];
    // A pointer that moved and came back within the frame sends nothing, which is why the reset
    // below is still needed.
    if (std::pair{x, y} != last_[i]) out.push_back(pointerEvent(static_cast<int>(i), "move", x, y));
    pendingMove_[i].reset();
  }
}

// Flushing first makes last_ the newest position, which the pointer releases below use. Once the
// flags are clear, the physical releases that follow are dropped by translate().
void InputMapper::releaseAll(std::vector<ScriptEvent>& out) {
  flushMotion(out);
  for (size_t i = 0; i < held_.size(); ++i) {
    if (!held_[i]) continue;
    held_[i] = false;
    out.push_back(command("key", {"up", std::string(keyName(static_cast<Key>(i)))}));
  }
  if (leftHeld_) {
    leftHeld_ = false;
    out.push_back(pointerEvent(0, "up", last_[0].first, last_[0].second));
  }
  for (size_t i = 1; i < kPointers; ++i) {
    if (!fingers_[i]) continue;
    fingers_[i].reset();
    out.push_back(pointerEvent(static_cast<int>(i), "up", last_[i].first, last_[i].second));
  }
  for (int b = 1; b <= 2; ++b) {
    if (!buttonHeld_[static_cast<size_t>(b)]) continue;
    buttonHeld_[static_cast<size_t>(b)] = false;
    out.push_back(command("mouse", {"up", std::to_string(b)}));
  }
}

// Only releases and moves: a key held now but not in held_ is left out, so its later release is
// dropped too. Moves stay pending until flushMotion().
void InputMapper::resume(const HeldInput& now, std::vector<ScriptEvent>& out) {
  for (size_t i = 0; i < held_.size(); ++i) {
    if (!held_[i] || now.keys[i]) continue;
    held_[i] = false;
    out.push_back(command("key", {"up", std::string(keyName(static_cast<Key>(i)))}));
  }
  const auto [mx, my] = toPixels(now.mouseX, now.mouseY);
  movePending(0, mx, my);
  if (leftHeld_ && !now.left) {
    leftHeld_ = false;
    // Sends the release at the current position and discards the move stored just above.
    out.push_back(pointerEvent(0, "up", mx, my));
  }
  // Index 0 is a filler, so b matches the numbering of buttonHeld_ and of the mouse command.
  const bool buttons[3] = {false, now.right, now.middle};
  for (int b = 1; b <= 2; ++b) {
    if (!buttonHeld_[static_cast<size_t>(b)] || buttons[b]) continue;
    buttonHeld_[static_cast<size_t>(b)] = false;
    out.push_back(command("mouse", {"up", std::to_string(b)}));
  }
  for (size_t i = 1; i < kPointers; ++i) {
    if (!fingers_[i]) continue;
    // Fingers are matched by SDL id, not by order. Where a lifted finger left the screen is not in
    // `now`, so it is released at its last sent position.
    const auto finger = std::find_if(now.fingers.begin(), now.fingers.end(),
                                     [&](const HeldInput::Finger& f) { return f.id == *fingers_[i]; });
    if (finger == now.fingers.end()) {
      fingers_[i].reset();
      out.push_back(pointerEvent(static_cast<int>(i), "up", last_[i].first, last_[i].second));
    } else {
      const auto [fx, fy] = fingerToPixels(finger->x, finger->y);
      movePending(static_cast<int>(i), fx, fy);
    }
  }
}

}  // namespace jr::desktop
