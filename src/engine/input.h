#pragma once
// The input state the game reads: keys, mouse buttons, the pointers (the mouse and every finger)
// and the named axes.
//
// Who writes it: the desktop front-end (from window events), the Android activity (through the
// JNI bridge), a test, or a `--script` file (see addInputCommands). Writes happen between frames
// and are seen by the whole next frame, from the host messages and the start stage on; the UI
// turns the pointers into pointer events in the subsystems' beginFrame stage (engine/ui). At the
// very end of each frame (the subsystems' endFrame) the per-frame parts are cleared: "went down /
// went up this frame" edges, the pointer movement, the scroll, the one-frame mouse axis values and
// the pointers that ended. A key pressed and released between two frames therefore still reads as
// gone down (and not held) during the next frame.
//
// Pointers. Each pointer has an id from 0 to kMaxPointerId and is followed on its own from press
// to release. Pointer 0 is the mouse (on a phone, the first finger): its press is mouse button 0,
// its position is pointerPosition() and its movement makes "Mouse X" and "Mouse Y", also while no
// button is held. Pointers 1 and up are further fingers; they exist only while pressed. A press of
// a pointer already pressed, and a movement or release of a pointer not pressed, change nothing.
// Besides the state, the Input keeps this frame's presses, movements and releases in the order
// they were written (pointerChanges(), what the UI dispatches), and the list of current touches
// (touches(), for components that read touches directly).
//
// Axes (axis(name)), each in -1..1 unless noted, read at any time during a frame:
// - "Horizontal": +1 while D or RightArrow is held, -1 while A or LeftArrow is held, 0 for both or
//   neither; "Vertical": the same with W / UpArrow (+1) and S / DownArrow (-1). No smoothing.
//   A value set with setAxis (a stick, a script) stays until set again; when both give a value
//   the one with the larger magnitude wins (the keys on a tie).
// - "Mouse X", "Mouse Y": pointer 0's movement this frame in pixels times mouseSensitivity, plus
//   any value set with setAxis for this frame (not limited to -1..1). pointerAxes(id) gives the
//   same for any pointer.
// - "Mouse ScrollWheel": the wheel's notches this frame times scrollSensitivity, plus any value
//   set with setAxis for this frame. Positive is away from the user.
// Asking for any other axis name logs one line per name and reads 0.
//
// Back key: Escape is the phone's back key (the Android bridge presses and releases it).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

/// Mouse buttons: 0 left (pointer 0's press), 1 right, 2 middle.
inline constexpr int kMouseButtons = 3;

/// Highest pointer id (ids are 0..kMaxPointerId; a phone reports at most ten fingers).
inline constexpr int kMaxPointerId = 31;

/// Where a touch is in its life during the current frame.
enum class TouchPhase : std::uint8_t {
  Began,       ///< pressed this frame (it may also have moved since)
  Moved,       ///< held from an earlier frame and moved this frame
  Stationary,  ///< held from an earlier frame, not moved this frame
  Ended,       ///< released this frame (also when it was pressed this frame too)
  Canceled,    ///< taken away this frame (the system cancelled it): released without a click
};

/// One current touch: a pointer that is pressed, or that ended this frame.
struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       ///< now, pixels (origin lower left)
  Vector2 delta;          ///< movement this frame, pixels
  Vector2 pressPosition;  ///< where it went down, pixels
};

/// One press, movement or release of a pointer, as written (the UI dispatches these in order).
struct PointerChange {
  enum class Action : std::uint8_t { Down, Move, Up, Cancel };
  int pointerId = 0;
  Action action = Action::Down;
  Vector2 position;  ///< pixels; for Cancel the last position
};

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
  /// Pointer 0's position in screen pixels (origin lower left); (0, 0) until first moved.
  Vector2 pointerPosition() const { return pointers_[0].position; }
  /// Pointer 0's movement since the previous frame, in pixels.
  Vector2 pointerDelta() const { return pointers_[0].delta; }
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

  /// Whether pointer `id` is pressed now (false for ids outside 0..kMaxPointerId).
  bool pointerHeld(int id) const;
  /// Pointer `id`'s position (its last one once released); (0, 0) for an id never used.
  Vector2 pointerPosition(int id) const;
  /// "Mouse X" and "Mouse Y" as pointer `id` gives them: its movement this frame times
  /// mouseSensitivity, plus the values set with setAxis for this frame. pointerAxes(0) reads
  /// what axis("Mouse X") and axis("Mouse Y") read.
  Vector2 pointerAxes(int id) const;
  /// The current touches (pressed pointers, and those that ended this frame), by id.
  const std::vector<Touch>& touches() const;
  /// This frame's presses, movements and releases of every pointer, in the order written.
  const std::vector<PointerChange>& pointerChanges() const { return changes_; }

  /// Axis units per pixel of pointer movement for "Mouse X" and "Mouse Y" (default 0.1).
  float mouseSensitivity = 0.1f;
  /// Axis units per wheel notch for "Mouse ScrollWheel" (default 0.1).
  float scrollSensitivity = 0.1f;

  // Writing (front-end, tests, scripts; between frames).
  /// Presses or releases a key; pressing a held key or releasing a free one changes nothing.
  void setKey(Key k, bool down);
  /// Presses or releases a mouse button at pointer 0's position (0-2; others ignored). Button 0
  /// is pointer 0's press.
  void setMouseButton(int button, bool down);
  /// Moves pointer 0 to `position` (pixels); the movement adds to this frame's delta.
  void movePointer(Vector2 position) { pointerMove(0, position); }
  /// Puts pointer 0 at `position` without counting a movement (where a touch lands).
  void setPointerPosition(Vector2 position) { pointers_[0].position = position; }
  /// Pointer `id` lands at `position` (no movement counted) and is pressed there.
  void pointerDown(int id, Vector2 position);
  /// Pointer `id` moves to `position` (pointer 0 also while not pressed; others only pressed).
  void pointerMove(int id, Vector2 position);
  /// Pointer `id` moves to `position` and is released there (pointer 0 not pressed only moves).
  void pointerUp(int id, Vector2 position);
  /// Pointer `id` is taken away where it is: released, without a click (a system gesture, an
  /// Android ACTION_CANCEL).
  void pointerCancel(int id);
  /// Adds wheel notches to this frame's scroll.
  void addScroll(float notches);
  /// Sets an axis from another source: "Horizontal"/"Vertical" keep the value until set again
  /// (clamped to -1..1); the mouse axes get it for the coming frame only. False for other names.
  bool setAxis(std::string_view name, float value);
  /// Releases every key, button and pointer and clears every axis value (e.g. when the window
  /// loses focus).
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
  struct PointerState : ButtonState {
    bool canceled = false, moved = false;
    Vector2 position, delta;
  };
  static size_t index(Key k) { return static_cast<size_t>(k); }
  static bool validPointer(int id) { return id >= 0 && id <= kMaxPointerId; }
  /// Mouse button `b`'s state (button 0 is pointer 0's press); nullptr for other numbers.
  const ButtonState* button(int b) const;
  float keyAxis(Key plus, Key plusAlt, Key minus, Key minusAlt) const;
  void release(int id, bool canceled);

  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
  std::array<ButtonState, kMouseButtons> buttons_{};  // [0] unused: button 0 is pointer 0
  std::array<PointerState, kMaxPointerId + 1> pointers_{};
  std::vector<PointerChange> changes_;
  mutable std::vector<Touch> touches_;
  mutable bool touchesStale_ = true;
  float scroll_ = 0;
  float heldHorizontal_ = 0, heldVertical_ = 0;      // from setAxis, until set again
  float frameMouseX_ = 0, frameMouseY_ = 0, frameScroll_ = 0;  // from setAxis, this frame
  mutable std::unordered_set<std::string> unknownAxes_;  // names already reported
};

/// Adds the input commands to the `--script` format (all coordinates in screen pixels):
///   key down|up KEY        press or release a key (KEY as in keyFromName)
///   axis NAME VALUE        setAxis (NAME in double quotes when it has a blank: "Mouse X")
///   pointer [ID] down X Y  pointer ID (0 when left out: the mouse's button 0) lands at (X, Y)
///                          (no movement counted) and is pressed there
///   pointer [ID] move X Y  move pointer ID
///   pointer [ID] up X Y    move pointer ID and release it
///   mouse down|up BUTTON   press or release mouse button 0, 1 or 2 where the pointer is
///   scroll NOTCHES         turn the wheel
///   screen W H             set the screen size in pixels (see Screen in engine/render.h)
/// Bad key or axis names, numbers and buttons are refused when the script is read.
void addInputCommands(ScriptCommands& commands);

}  // namespace jr
