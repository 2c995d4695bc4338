#pragma once
// The input state the game reads: keys, mouse buttons, the pointer and the named axes.
//
// Who writes it: the desktop front-end (from window events), a test, or a `--script` file (see
// addInputCommands). Writes happen between frames and are seen by the whole next frame, from the
// host messages and the start stage on; the UI turns the pointer into pointer events in the
// subsystems' beginFrame stage (engine/ui). At the very end of each frame (the subsystems'
// endFrame) the per-frame parts are cleared: "went down / went up this frame" edges, the pointer
// movement, the scroll and the one-frame mouse axis values. A key pressed and released between
// two frames therefore still reads as gone down (and not held) during the next frame.
//
// Axes (axis(name)), each in -1..1 unless noted, read at any time during a frame:
// - "Horizontal": +1 while D or RightArrow is held, -1 while A or LeftArrow is held, 0 for both or
//   neither; "Vertical": the same with W / UpArrow (+1) and S / DownArrow (-1). No smoothing.
//   A value set with setAxis (a stick, a script) stays until set again; when both give a value
//   the one with the larger magnitude wins (the keys on a tie).
// - "Mouse X", "Mouse Y": the pointer's movement this frame in pixels times mouseSensitivity,
//   plus any value set with setAxis for this frame (not limited to -1..1).
// - "Mouse ScrollWheel": the wheel's notches this frame times scrollSensitivity, plus any value
//   set with setAxis for this frame. Positive is away from the user.
// Asking for any other axis name logs one line per name and reads 0.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/math.h"
#include "engine/world_system.h"

namespace jr {

class ScriptCommands;

/// Physical keyboard keys. Names (keyName / keyFromName, the script's KEY) are the enumerator
/// names, with "0".."9" for the digit row; matching is case-insensitive.
enum class Key : std::uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Return, Escape, Tab, Backspace,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count  ///< number of keys, not a key
};

/// The key's name ("A", "0", "Space", "UpArrow").
std::string_view keyName(Key key);
/// The key with this name (case-insensitive; "Enter" is also Return), or nothing.
std::optional<Key> keyFromName(std::string_view name);

/// Mouse buttons: 0 left (or a touch), 1 right, 2 middle.
inline constexpr int kMouseButtons = 3;

class Input : public WorldSystem {
 public:
  explicit Input(World& world);

  // Reading (game code, any time during a frame).
  /// Whether the key is held now.
  bool key(Key k) const { return keys_[index(k)].held; }
  /// Whether the key went down since the previous frame (true for this one frame only).
  bool keyDown(Key k) const { return keys_[index(k)].down; }
  /// Whether the key went up since the previous frame (true for this one frame only).
  bool keyUp(Key k) const { return keys_[index(k)].up; }
  /// Whether mouse button `button` (0-2) is held; false for other numbers.
  bool mouseButton(int button) const;
  /// Whether the button went down since the previous frame (this frame only).
  bool mouseButtonDown(int button) const;
  /// Whether the button went up since the previous frame (this frame only).
  bool mouseButtonUp(int button) const;
  /// The pointer's position in screen pixels (origin lower left); (0, 0) until first moved.
  Vector2 pointerPosition() const { return pointer_; }
  /// The pointer's movement since the previous frame, in pixels.
  Vector2 pointerDelta() const { return pointerDelta_; }
  /// Where the button last went down (pixels); the pointer position at that moment.
  Vector2 pressPosition(int button) const;
  /// Where the button last went up (pixels).
  Vector2 releasePosition(int button) const;
  /// Wheel notches since the previous frame (positive away from the user).
  float scrollDelta() const { return scroll_; }
  /// The named axis (see the list at the top of this file).
  float axis(std::string_view name) const;
  /// Whether `name` is one of the five axes.
  static bool isAxisName(std::string_view name);

  /// Axis units per pixel of pointer movement for "Mouse X" and "Mouse Y" (default 0.1).
  float mouseSensitivity = 0.1f;
  /// Axis units per wheel notch for "Mouse ScrollWheel" (default 0.1).
  float scrollSensitivity = 0.1f;

  // Writing (front-end, tests, scripts; between frames).
  /// Presses or releases a key; pressing a held key or releasing a free one changes nothing.
  void setKey(Key k, bool down);
  /// Presses or releases a mouse button at the current pointer position (0-2; others ignored).
  void setMouseButton(int button, bool down);
  /// Moves the pointer to `position` (pixels); the movement adds to this frame's delta.
  void movePointer(Vector2 position);
  /// Puts the pointer at `position` without counting a movement (where a touch lands).
  void setPointerPosition(Vector2 position) { pointer_ = position; }
  /// Adds wheel notches to this frame's scroll.
  void addScroll(float notches);
  /// Sets an axis from another source: "Horizontal"/"Vertical" keep the value until set again
  /// (clamped to -1..1); the mouse axes get it for the coming frame only. False for other names.
  bool setAxis(std::string_view name, float value);
  /// Releases every key and button and clears every axis value (e.g. when the window loses focus).
  void releaseAll();

  /// Clears the per-frame edges, movement and scroll (the world calls it at the end of a frame).
  void endFrame() override;

 private:
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  struct ButtonState {
    bool held = false, down = false, up = false;
    Vector2 pressedAt, releasedAt;
  };
  static size_t index(Key k) { return static_cast<size_t>(k); }
  float keyAxis(Key plus, Key plusAlt, Key minus, Key minusAlt) const;

  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
  std::array<ButtonState, kMouseButtons> buttons_{};
  Vector2 pointer_, pointerDelta_;
  float scroll_ = 0;
  float heldHorizontal_ = 0, heldVertical_ = 0;      // from setAxis, until set again
  float frameMouseX_ = 0, frameMouseY_ = 0, frameScroll_ = 0;  // from setAxis, this frame
  mutable std::unordered_set<std::string> unknownAxes_;  // names already reported
};

/// Adds the input commands to the `--script` format (all coordinates in screen pixels):
///   key down|up KEY        press or release a key (KEY as in keyFromName)
///   axis NAME VALUE        setAxis (NAME in double quotes when it has a blank: "Mouse X")
///   pointer down X Y       put the pointer at (X, Y) (a touch landing: no movement counted)
///                          and press mouse button 0 there
///   pointer move X Y       move the pointer
///   pointer up X Y         move the pointer and release button 0
///   mouse down|up BUTTON   press or release mouse button 0, 1 or 2 where the pointer is
///   scroll NOTCHES         turn the wheel
///   screen W H             set the screen size in pixels (see Screen in engine/render.h)
/// Bad key or axis names, numbers and buttons are refused when the script is read.
void addInputCommands(ScriptCommands& commands);

}  // namespace jr
