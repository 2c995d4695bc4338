#pragma once
// Keeps the routines that wait and resumes them at their moment of the frame loop.

#include <cstdint>
#include <vector>

#include "engine/routine.h"

namespace jr {

class Component;
class Log;
class Time;

namespace detail {
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;  // valid while the routine lives: the owner stops it before dying
  RoutineScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  WaitKind wait = WaitKind::Frame;
  double wakeAt = 0;             // clock value for timed waits
  std::uint64_t parkedAt = 0;    // frame or step counter when the wait began
  bool running = false;
  bool queued = false;
  bool cancelled = false;
};
}  // namespace detail

class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle start(Component& owner, Routine routine);
  void stop(Component& owner, RoutineHandle handle);
  void stopAll(Component& owner);

  /// Routines waiting for the next physics step (called after each step's physics update).
  void resumeStep();
  /// Routines waiting for the next frame, scaled seconds and real seconds (frame routine stage).
  void resumeFrame();
  /// Drops routines that were stopped while waiting (end of frame).
  void sweep();

  /// Routines started and not yet ended.
  size_t liveCount() const { return live_; }
  /// Called by the awaiter when a routine begins a wait.
  void park(detail::RoutineState* state, WaitKind kind, double seconds);

 private:
  void resume(detail::RoutineState* state);
  void finish(detail::RoutineState* state);
  void process(std::vector<detail::RoutineState*>& queue, bool (RoutineScheduler::*due)(const detail::RoutineState&) const);
  bool dueFrame(const detail::RoutineState& s) const;
  bool dueStep(const detail::RoutineState& s) const;
  bool dueScaled(const detail::RoutineState& s) const;
  bool dueReal(const detail::RoutineState& s) const;

  const Time& time_;
  Log& log_;
  std::uint64_t nextId_ = 1;
  size_t live_ = 0;
  size_t cancelledQueued_ = 0;
  std::vector<detail::RoutineState*> frame_, step_, scaled_, real_;
};

}  // namespace jr
