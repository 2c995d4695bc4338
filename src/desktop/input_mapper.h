#pragma once
// Turns SDL window events into input commands of the `--script` format (engine/input.h,
// addInputCommands), so that what a person does at the window and what a script or a recorded
// session replays go through the same path:
//   keyboard            key down|up KEY (key repeats are ignored; F3 and F11 belong to the window)
//   left mouse button   pointer down|up X Y; mouse movement: pointer move X Y, one per frame
//   right, middle       mouse down|up 1|2
//   wheel               scroll NOTCHES
//   touch               the first finger down drives the pointer like the left button; further
//                       fingers are ignored until it lifts (one pointer is followed)
//   window size         screen W H (drawable pixels)
//   focus lost          key up / pointer up / mouse up for everything still held
// Positions are drawable pixels with the origin at the lower left, as the engine counts them.

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/script.h"

namespace jr::desktop {

/// The engine key for an SDL scancode, or nothing for keys the game does not know.
std::optional<Key> keyFromScancode(SDL_Scancode code);

class InputMapper {
 public:
  /// The window's size in window points and in drawable pixels (they differ on high-DPI screens).
  void setWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh);

  /// Adds the commands one event stands for to `out` (the time is left to the caller).
  /// Returns false for events that are not input (they are the window's business).
  bool translate(const SDL_Event& e, std::vector<ScriptEvent>& out);
  /// The pointer movement gathered since the last call, as at most one "pointer move" (call
  /// once before each frame).
  void flushMotion(std::vector<ScriptEvent>& out);
  /// Releases everything held (focus lost, window closing).
  void releaseAll(std::vector<ScriptEvent>& out);
  /// "screen W H" for the current drawable size.
  ScriptEvent screenCommand() const;

  /// Converts a window point to engine pixels (origin lower left).
  std::pair<float, float> toPixels(float x, float y) const;
  /// The last pointer position given to the game, in engine pixels.
  std::pair<float, float> pointer() const { return {pointerX_, pointerY_}; }

 private:
  ScriptEvent pointerEvent(const char* what, float x, float y);
  void movePending(float x, float y);

  float sx_ = 1, sy_ = 1;  // pixels per point
  int pixelsWide_ = 1280, pixelsHigh_ = 720;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{};
  bool leftHeld_ = false;
  std::array<bool, 3> buttonHeld_{};
  std::optional<SDL_FingerID> finger_;
  std::optional<std::pair<float, float>> pendingMove_;
  float pointerX_ = 0, pointerY_ = 0;
};

/// Writes a number the way the script reader reads it back to the same float.
std::string scriptNumber(float v);
/// One script line: "TIME COMMAND ARGS", arguments quoted where needed.
std::string scriptLine(const ScriptEvent& e);

}  // namespace jr::desktop
