/*
 * Runs coroutines for components and resumes them as the clocks advance. start wraps a coroutine
 * in a RoutineState and runs it to its first wait; each co_await reaches park, which files the
 * state in one of four queues, and process later resumes those that are due. A state sits in at
 * most one queue at a time. Ending a routine frees its coroutine at once, but a state that is
 * still queued is only marked, and is deleted when process or sweep comes across it.
 */
#include <algorithm>
#include <cassert>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_object.h"
#include "engine/time.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void detail::WaitAwaiter::await_suspend(Routine::Handle h) const {
  RoutineState* s = h.promise().state;
  assert(s && "a routine must be started with Component::startRoutine before it waits");
  s->scheduler->park(s, kind, seconds);
}

// States stopped while queued have an empty handle by now, hence the test before destroy.
RoutineScheduler::~RoutineScheduler() {
  for (auto* q : {&frame_, &step_, &scaled_, &real_}) {
    for (detail::RoutineState* s : *q) {
      if (s->handle) s->handle.destroy();
      delete s;
    }
  }
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
  auto* s = new detail::RoutineState;
  s->handle = routine.release();
  if (!s->handle) {
    delete s;
    return {};
  }
  s->owner = &owner;
  s->scheduler = this;
  s->id = nextId_++;
  // Must be set before the first resume, because the first co_await finds its scheduler through
  // the promise.
  s->handle.promise().state = s;
  owner.routines_.push_back(s);
  ++live_;
  // Copied out first: a routine that ends without waiting has its state deleted inside resume.
  const RoutineHandle handle{s->id};
  resume(s);
  return handle;
}

// Records the counter at which the wait began, so a routine parked in frame 7 is not due before
// frame 8. Timed waits also store a deadline: 0.5 seconds from time 10.0 gives wakeAt 10.5, and
// negative durations count as 0.
void RoutineScheduler::park(detail::RoutineState* s, WaitKind kind, double seconds) {
  s->wait = kind;
  s->queued = true;
  switch (kind) {
    case WaitKind::Frame:
      s->parkedAt = time_.frameCount();
      frame_.push_back(s);
      break;
    case WaitKind::Step:
      s->parkedAt = time_.stepCount();
      step_.push_back(s);
      break;
    case WaitKind::ScaledSeconds:
      s->parkedAt = time_.frameCount();
      s->wakeAt = time_.time() + std::max(0.0, seconds);
      scaled_.push_back(s);
      break;
    case WaitKind::RealSeconds:
      s->parkedAt = time_.frameCount();
      s->wakeAt = time_.unscaledTime() + std::max(0.0, seconds);
      real_.push_back(s);
      break;
  }
}

// Runs the coroutine until it waits again, returns or throws. An exception was stored in the
// promise; it is logged here and ends only this routine. The state may be deleted on return, so
// callers must not touch it afterwards.
void RoutineScheduler::resume(detail::RoutineState* s) {
  s->running = true;
  {
    ActingAs acting(s->owner->world().actingTop(), *s->owner);
    s->handle.resume();
  }
  s->running = false;
  if (auto err = s->handle.promise().error) {
    s->handle.promise().error = nullptr;
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      log_.write("A routine of " + s->owner->kind().name + " on \"" + s->owner->object().name() + "\" failed: " + e.what());
    } catch (...) {
      log_.write("A routine of " + s->owner->kind().name + " on \"" + s->owner->object().name() + "\" failed");
    }
    s->cancelled = true;
  }
  // A routine stopped while it was running may have parked itself again just before this point;
  // finish then leaves its state to the queue.
  if (s->handle.done() || s->cancelled) finish(s);
}

void RoutineScheduler::finish(detail::RoutineState* s) {
  // Leaves the owner's list and frees the coroutine; a queued state is freed by its queue.
  if (s->owner) {
    auto& list = s->owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
    s->owner = nullptr;
    --live_;
  }
  if (s->handle) {
    s->handle.destroy();
    s->handle = {};
  }
  if (s->queued) {
    if (!s->cancelled) {
      s->cancelled = true;
    }
    // Counts dead states still in queues, so that sweep can return early when there are none.
    ++cancelledQueued_;
  } else {
    delete s;
  }
}

// An unknown or empty handle matches nothing, since ids start at 1. Returning right after finish
// matters, as finish erases from the list being iterated.
void RoutineScheduler::stop(Component& owner, RoutineHandle handle) {
  for (detail::RoutineState* s : owner.routines_) {
    if (s->id != handle.id) continue;
    s->cancelled = true;
    if (!s->running) finish(s);  // a running routine ends when it next waits or returns
    return;
  }
}

void RoutineScheduler::stopAll(Component& owner) {
  // Works on a copy because finish removes entries from the owner's list.
  std::vector<detail::RoutineState*> list = owner.routines_;
  for (detail::RoutineState* s : list) {
    s->cancelled = true;
    if (!s->running) finish(s);
  }
}

bool RoutineScheduler::dueFrame(const detail::RoutineState& s) const { return s.parkedAt < time_.frameCount(); }
bool RoutineScheduler::dueStep(const detail::RoutineState& s) const { return s.parkedAt < time_.stepCount(); }
bool RoutineScheduler::dueScaled(const detail::RoutineState& s) const {
  // The small tolerance keeps rounding in the accumulated clock from delaying the wake-up by a
  // frame.
  return s.parkedAt < time_.frameCount() && time_.time() >= s.wakeAt - 1e-9;
}
bool RoutineScheduler::dueReal(const detail::RoutineState& s) const {
  return s.parkedAt < time_.frameCount() && time_.unscaledTime() >= s.wakeAt - 1e-9;
}

void RoutineScheduler::process(std::vector<detail::RoutineState*>& queue,
                               bool (RoutineScheduler::*due)(const detail::RoutineState&) const) {
  if (queue.empty()) return;
  std::vector<detail::RoutineState*> batch;
  // Emptying the queue first lets resumed routines park in it again without disturbing this loop,
  // and they are not looked at twice in one pass.
  batch.swap(queue);
  std::vector<detail::RoutineState*> keep;
  for (detail::RoutineState* s : batch) {
    // Also catches a routine stopped by another one resumed earlier in the same batch.
    if (s->cancelled) {
      --cancelledQueued_;
      delete s;
      continue;
    }
    if (!(this->*due)(*s)) {
      keep.push_back(s);
      continue;
    }
    s->queued = false;
    resume(s);
  }
  // Those still waiting keep their place ahead of the ones that began waiting just now.
  if (!keep.empty()) {
    keep.insert(keep.end(), queue.begin(), queue.end());
    queue.swap(keep);
  }
}

void RoutineScheduler::resumeStep() { process(step_, &RoutineScheduler::dueStep); }

void RoutineScheduler::resumeFrame() {
  process(frame_, &RoutineScheduler::dueFrame);
  process(scaled_, &RoutineScheduler::dueScaled);
  process(real_, &RoutineScheduler::dueReal);
}

void RoutineScheduler::sweep() {
  if (cancelledQueued_ == 0) return;
  for (auto* q : {&frame_, &step_, &scaled_, &real_}) {
    std::erase_if(*q, [this](detail::RoutineState* s) {
      if (!s->cancelled) return false;
      --cancelledQueued_;
      delete s;
      return true;
    });
  }
}

}  // namespace jr
