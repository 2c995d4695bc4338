#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   Routine Door::open() {
//     co_await waitSeconds(0.5f);     // scaled game time: held while the time scale is 0
//     co_await nextStep();            // resumes after the next physics step's onStep hooks and
//                                     // physics update (so it sees this step's motion)
//     co_await nextFrame();           // resumes in the next frame's routine stage
//     co_await waitRealSeconds(2.f);  // unscaled time: goes on while the time scale is 0
//   }
//   startRoutine(open());
//
// A wait always lasts at least until the next frame (or step): waiting 0 seconds resumes in the
// next frame. A routine is resumed only on the main thread, by the frame loop.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace jr {

class Component;
class RoutineScheduler;

namespace detail {
struct RoutineState;
}

/// Identifies a started routine; empty when starting failed.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// The return type of a routine function. Not started until given to Component::startRoutine.
class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over (used by the scheduler).
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind { Frame, Step, ScaledSeconds, RealSeconds };

namespace detail {
/// The awaitable behind nextFrame(), nextStep(), waitSeconds() and waitRealSeconds().
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter nextFrame() { return {WaitKind::Frame}; }
inline detail::WaitAwaiter nextStep() { return {WaitKind::Step}; }
inline detail::WaitAwaiter waitSeconds(double s) { return {WaitKind::ScaledSeconds, s}; }
inline detail::WaitAwaiter waitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }

}  // namespace jr
