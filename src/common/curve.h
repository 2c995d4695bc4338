#pragma once
// Animation curves: keyframed float functions of time, evaluated with cubic Hermite segments.

#include <cstddef>
#include <vector>

namespace jr {

/// One key of an AnimationCurve. Tangents are slopes (value units per time unit); an infinite
/// tangent makes the segment next to it a step.
struct Keyframe {
  float time = 0;        ///< key time (usually seconds or a 0..1 phase)
  float value = 0;       ///< curve value at `time`
  float inTangent = 0;   ///< slope arriving at this key from the previous one
  float outTangent = 0;  ///< slope leaving this key towards the next one
  bool operator==(const Keyframe&) const = default;
};

/// A float function of time given by keys kept sorted by time (keys with equal times keep
/// their insertion order).
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// Value at time t:
  /// - no keys: 0; one key: its value;
  /// - t at or before the first key (or NaN): the first value; at or after the last: the last;
  /// - between keys k0 and k1: cubic Hermite with dt = k1.time - k0.time,
  ///   s = (t - k0.time) / dt: h00(s)*v0 + h10(s)*dt*k0.outTangent + h01(s)*v1 +
  ///   h11(s)*dt*k1.inTangent; if k0.outTangent or k1.inTangent is infinite, the segment holds v0.
  float evaluate(float t) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  /// Inserts a key at its place by time (after keys with the same time).
  void addKey(Keyframe k);
  std::size_t size() const { return keys_.size(); }

  /// Straight line from (t0, v0) to (t1, v1): both tangents equal the slope (0 when t0 == t1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  /// Two keys holding `value` from t0 to t1.
  static AnimationCurve constant(float t0, float t1, float value);
  /// S-shaped ease from (t0, v0) to (t1, v1): both tangents zero.
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace jr
