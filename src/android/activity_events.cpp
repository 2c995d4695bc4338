/*
 * Checks what the activity's threads send, queues it under a mutex and replays it on the game's
 * thread. post() is the one way into the queue and wakes a sleeping loop. runFrame() drains the
 * queue through applyTo() before it looks at the pause flag, so a resume sent during the sleep
 * gets its frame on the next pass.
 */
#include "android/activity_events.h"

#include <chrono>
#include <cmath>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/world.h"

namespace jr::android {

bool ActivityEvents::touch(int pointerId, int action, float x, float y) {
  if (pointerId < 0 || pointerId > kMaxPointerId || action < Down || action > Cancel) return false;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  return post({Kind::Touch, pointerId, action, {x, y}});
}

bool ActivityEvents::pause() { return post({Kind::Pause}); }
bool ActivityEvents::resume() { return post({Kind::Resume}); }
bool ActivityEvents::back() { return post({Kind::Back}); }

bool ActivityEvents::surface(int width, int height) {
  if (width < 1 || height < 1) return false;
  return post({Kind::Surface, 0, 0, {static_cast<float>(width), static_cast<float>(height)}});
}

bool ActivityEvents::post(const Event& e) {
  {
    std::lock_guard lock(mutex_);
    if (e.kind == Kind::Touch && e.action == Move) {
      // The pointer's latest movement replaces one queued since its last press or release.
      for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
        // Walks back from the newest event to this pointer's latest touch. With Down(1), Move(1),
        // Move(2) queued, a new Move(1) overwrites the second entry; if that latest touch is an
        // Up(1), the search stops and the move is appended, so it cannot slip in front of the
        // release.
        if (it->kind != Kind::Touch || it->pointerId != e.pointerId) continue;
        if (it->action == Move) {
          it->position = e.position;
          return true;
        }
        break;
      }
    }
    queue_.push_back(e);
  }
  posted_.notify_all();
  return true;
}

std::size_t ActivityEvents::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void ActivityEvents::waitForEvents(double seconds) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping, so an event posted since applyTo() ends the wait at
  // once.
  posted_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !queue_.empty(); });
}

bool ActivityEvents::runFrame(World& world, float frameTime, double pausedWait) {
  applyTo(world);
  if (paused_) {
    waitForEvents(pausedWait);
    return false;
  }
  world.frame(frameTime);
  return true;
}

void ActivityEvents::applyTo(World& world) {
  {
    std::lock_guard lock(mutex_);
    // The swap keeps the lock short: senders can go on posting while the taken events are applied.
    applying_.swap(queue_);
  }
  for (const Event& e : applying_) apply(world, e);
  applying_.clear();
}

void ActivityEvents::apply(World& world, const Event& e) {
  Input& input = world.system<Input>();
  switch (e.kind) {
    case Kind::Touch: {
      // The height is read when the event is applied, so a surface change queued before the touch
      // already counts.
      const Vector2 at{e.position.x, world.system<Screen>().height() - e.position.y};
      switch (e.action) {
        case Down: input.pointerDown(e.pointerId, at); break;
        case Up: input.pointerUp(e.pointerId, at); break;
        case Move: input.pointerMove(e.pointerId, at); break;
        default:
          for (int id = 0; id <= kMaxPointerId; ++id) input.pointerCancel(id);
          break;
      }
      break;
    }
    case Kind::Pause: paused_ = true; break;
    case Kind::Resume: paused_ = false; break;
    case Kind::Back:
      input.setKey(Key::Escape, true);
      input.setKey(Key::Escape, false);
      break;
    case Kind::Surface: world.system<Screen>().setSize(e.position.x, e.position.y); break;
  }
}

}  // namespace jr::android
