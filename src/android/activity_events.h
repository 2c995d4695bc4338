#pragma once
// What the host activity tells the game besides host messages: touches, pause and resume, the
// back key and the size of the drawing surface. The activity sends them from its own threads
// (its main, UI thread) through HostBridge's natives (jni_host_bridge.h); they are queued here in
// the order sent and applied on the game's main thread between two frames, by applyTo(), as host
// messages are delivered at the start of a frame. Nothing the activity sends runs game code on
// the activity's thread.
//
//   touch(id, action, x, y)  pointer id 0..31 (MotionEvent's pointer id), the action as
//                            MotionEvent numbers it (ACTION_DOWN 0, ACTION_UP 1, ACTION_MOVE 2,
//                            ACTION_CANCEL 3; the activity passes ACTION_POINTER_DOWN and _UP as
//                            0 and 1 for the pointer they name), and the position in surface
//                            pixels with the origin at the top left; the game counts from the
//                            lower left, so y becomes the surface height - y. A cancel takes every
//                            pointer away without a click (Android cancels the whole gesture).
//                            Movements of a pointer queued since its last press or release
//                            collapse into the latest one.
//   pause, resume            the activity's onPause and onResume: while paused the game holds
//                            still (see paused()).
//   back                     the back key: Escape pressed and released before the next frame
//                            (in a level it pauses as the pause button does; see LevelManager).
//   surface(width, height)   the drawing surface's size in pixels: the Screen's size.
//
// Paused. The game's loop (runFrame) runs no frame while paused() and sleeps until the activity
// sends something: game time and every sound hold where they are, as they do under a host
// overlay on the desktop, and go on from there without catching up; the app's own sound output
// pauses with it. The store needs nothing done: every write is committed when it returns,
// and a pause is applied between frames, never in the middle of one.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "common/math.h"

namespace jr {
class World;
}

namespace jr::android {

class ActivityEvents {
 public:
  /// MotionEvent's action numbers for the actions touch() takes.
  enum TouchAction : int { Down = 0, Up = 1, Move = 2, Cancel = 3 };

  // Any thread. Each returns whether the event was queued: false for a pointer id outside 0..31,
  // an action other than the four, a position that is not a number, or a surface smaller than
  // one pixel.
  bool touch(int pointerId, int action, float x, float y);
  bool pause();
  bool resume();
  bool back();
  bool surface(int width, int height);

  // The game's main thread, between frames.
  /// One pass of the game's loop: applies what was queued, then runs one frame of `frameTime`
  /// seconds, or, while paused, waits up to `pausedWait` seconds for the activity instead.
  /// Returns whether a frame ran.
  bool runFrame(World& world, float frameTime, double pausedWait = 0.25);
  /// Applies every event queued so far to the world, in the order sent.
  void applyTo(World& world);
  /// Whether the last pause applied was not followed by a resume.
  bool paused() const { return paused_; }
  /// Events queued and not yet applied.
  std::size_t queued() const;

 private:
  enum class Kind { Touch, Pause, Resume, Back, Surface };
  struct Event {
    Kind kind;
    int pointerId = 0, action = 0;
    Vector2 position;  // touch: pixels from the top left; surface: width, height
  };
  bool post(const Event& e);
  void apply(World& world, const Event& e);
  /// Waits until an event is queued or `seconds` have passed (a paused loop's sleep).
  void waitForEvents(double seconds);

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<Event> queue_;    // guarded by mutex_
  std::vector<Event> applying_; // main thread only
  bool paused_ = false;         // main thread only
};

}  // namespace jr::android
