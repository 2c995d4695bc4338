#pragma once
// Turns SDL window events into input commands of the `--script` format (engine/input.h,
// addInputCommands), so that what a person does at the window and what a script or a recorded
// session replays go through the same path:
//   keyboard            key down|up KEY (key repeats are ignored; F3 and F11 belong to the window)
//   mouse               pointer 0: the left button is pointer down|up X Y; movement is
//                       pointer move X Y, at most one per frame
//   right, middle       mouse down|up 1|2
//   wheel               scroll NOTCHES
//   touch               each finger is a pointer of its own, numbered 1-31 (the lowest number
//                       free when it lands): pointer ID down|move|up X Y, at most one movement
//                       per finger per frame; mouse events SDL makes from touches are ignored
//   window size         screen W H (drawable pixels)
//   focus lost          key up / pointer up / mouse up for everything still held
// Positions are drawable pixels with the origin at the lower left, as the engine counts them.
// This is the one place where window coordinates are scaled: window points (mouse events, the
// mouse state) and fingers' 0..1 positions become drawable pixels, with the origin at the lower
// left for the game (toPixels) or at the top left for the host's overlays (overlayPress).
//
// Host overlays. While one of the host's overlays covers the game, window input is the overlay's
// (overlayPress) and the game's input stays as it was: nothing is released. When the overlay
// closes, resume() brings the game to what is physically held at that moment: what the player
// let go of meanwhile is released, held pointers move to where they are now, and whatever was
// pressed while the overlay covered the game is not given to the game (it was the overlay's
// press; it counts for the game once it is let go of and pressed again).

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/script.h"

namespace jr::desktop {

/// The engine key for an SDL scancode, or nothing for keys the game does not know.
std::optional<Key> keyFromScancode(SDL_Scancode code);

/// What the player physically holds at one moment: keys, mouse buttons, fingers.
struct HeldInput {
  std::array<bool, static_cast<size_t>(Key::Count)> keys{};
  bool left = false, right = false, middle = false;
  float mouseX = 0, mouseY = 0;  ///< window points, origin top left
  struct Finger {
    SDL_FingerID id = 0;
    float x = 0, y = 0;  ///< 0..1 across the window, origin top left
  };
  std::vector<Finger> fingers;

  /// SDL's keyboard, mouse and touch state now.
  static HeldInput fromSdl();
};

/// A press or a release for a host overlay, in window pixels (origin top left).
struct OverlayPress {
  bool down = false;
  float x = 0, y = 0;
};

class InputMapper {
 public:
  /// The window's size in window points and in drawable pixels (they differ on high-DPI screens).
  void setWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh);

  /// Adds the commands one event stands for to `out` (the time is left to the caller).
  /// Returns false for events that are not input (they are the window's business).
  bool translate(const SDL_Event& e, std::vector<ScriptEvent>& out);
  /// The pointer movements gathered since the last call, as at most one "pointer move" per
  /// pointer (call once before each frame).
  void flushMotion(std::vector<ScriptEvent>& out);
  /// Releases everything held (focus lost, window closing).
  void releaseAll(std::vector<ScriptEvent>& out);
  /// After an overlay: releases what `now` no longer holds and moves held pointers to where
  /// `now` has them (see the top of this file).
  void resume(const HeldInput& now, std::vector<ScriptEvent>& out);
  /// "screen W H" for the current drawable size.
  ScriptEvent screenCommand() const;

  /// A left-button or finger press or release for an overlay; nothing for other events.
  std::optional<OverlayPress> overlayPress(const SDL_Event& e) const;

 private:
  /// A window point in engine pixels (origin lower left).
  std::pair<float, float> toPixels(float x, float y) const;
  /// A finger's 0..1 position in engine pixels (origin lower left).
  std::pair<float, float> fingerToPixels(float x, float y) const;
  static constexpr size_t kPointers = kMaxPointerId + 1;
  ScriptEvent pointerEvent(int id, const char* what, float x, float y);
  void movePending(int id, float x, float y);
  /// The pointer a finger is, if it is followed.
  std::optional<int> pointerOf(SDL_FingerID finger) const;

  float sx_ = 1, sy_ = 1;  // pixels per point
  int pixelsWide_ = 1280, pixelsHigh_ = 720;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{};
  bool leftHeld_ = false;
  std::array<bool, 3> buttonHeld_{};
  std::array<std::optional<SDL_FingerID>, kPointers> fingers_{};  // [0] unused: pointer 0 is the mouse
  std::array<std::optional<std::pair<float, float>>, kPointers> pendingMove_{};
  std::array<std::pair<float, float>, kPointers> last_{};
};

/// Writes a number the way the script reader reads it back to the same float.
std::string scriptNumber(float v);
/// One script line: "TIME COMMAND ARGS", arguments quoted where needed.
std::string scriptLine(const ScriptEvent& e);

}  // namespace jr::desktop
