#pragma once
// Game time as the frame loop drives it.
//
// Scaled time advances by the frame time × the time scale; unscaled (real) time by the frame time
// alone. The frame time is whatever the program passes to World::frame: the headless program, the
// tests and the window all pass a fixed 1/60 s (the window paces those frames to the wall clock),
// so a recorded session repeats exactly. Physics steps run at a fixed step (0.02 s by
// default) whenever scaled time has moved a whole step past the last one, at most
// kMaxStepsPerFrame in one frame (the rest of a longer backlog is dropped); inside a step
// deltaTime() reads as the fixed step.

#include <cstdint>
#include <optional>
#include <utility>

namespace jr {

class Time {
 public:
  /// Largest time scale: a hundred times faster than real time.
  static constexpr float kMaxTimeScale = 100.f;
  /// Most physics steps one frame runs (2 s of game time at the default step).
  static constexpr int kMaxStepsPerFrame = 100;

  /// Seconds of scaled time of this frame, or the fixed step inside a physics step.
  float deltaTime() const { return inStep_ ? fixedDeltaTime_ : deltaTime_; }
  /// Seconds of real time of this frame.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled seconds since start (at a physics step: the step's time).
  double time() const { return inStep_ ? fixedTime_ : time_; }
  /// Real seconds since start.
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }

  /// The physics step length in seconds (default 0.02).
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  /// Takes finite lengths above 0; anything else leaves the step as it was.
  void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 && s <= kMaxSeconds ? s : fixedDeltaTime_; }
  /// 1 runs normally, 0 stops scaled time and physics. Bounded wherever it comes from (code, a
  /// script, a scene field): negative values are taken as 0, values above kMaxTimeScale (infinity
  /// included) as kMaxTimeScale, and NaN leaves the scale as it was. A value out of that range is
  /// kept for the world to report (takeOutOfRange).
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s);
  /// The last time scale asked for out of range since the previous call, if any.
  std::optional<float> takeOutOfRange() { return std::exchange(outOfRange_, std::nullopt); }
  /// Longest scaled frame time that is simulated (longer frames are cut to it), default 1/3 s.
  /// Takes finite lengths above 0; anything else leaves it as it was.
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void setMaximumDeltaTime(float s) { maximumDeltaTime_ = s > 0 && s <= kMaxSeconds ? s : maximumDeltaTime_; }

  std::uint64_t frameCount() const { return frameCount_; }
  std::uint64_t stepCount() const { return stepCount_; }
  bool inPhysicsStep() const { return inStep_; }

 private:
  friend class World;
  static constexpr float kMaxSeconds = 3.4e38f;  // the largest float, so infinity and NaN fail the test
  std::optional<float> outOfRange_;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1.f;
  float maximumDeltaTime_ = 1.f / 3.f;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  std::uint64_t frameCount_ = 0, stepCount_ = 0;
  bool inStep_ = false;
};

inline void Time::setTimeScale(float s) {
  if (s >= 0 && s <= kMaxTimeScale) {
    timeScale_ = s;
    return;
  }
  outOfRange_ = s;
  if (s != s) return;  // NaN: keep the scale
  timeScale_ = s < 0 ? 0.f : kMaxTimeScale;
}

}  // namespace jr
