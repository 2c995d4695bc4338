/*
 * Holds keyframes in time order and interpolates between them. The constructor and addKey
 * establish that order, and evaluate depends on it for its binary search. The factory functions
 * build two-key curves through the same sorting constructor.
 */
#include "common/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace jr {

namespace {
bool earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

void AnimationCurve::addKey(Keyframe k) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), k, earlier);
  keys_.insert(at, k);
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0.f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  // Written as !(t > first.time) because comparisons with NaN are false, so NaN ends here too and
  // never reaches the search.
  if (keys_.size() == 1 || !(t > first.time)) return first.value;
  if (t >= last.time) return last.value;

  // first.time < t < last.time: the segment ends at the first key later than t.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float time, const Keyframe& k) { return time < k.time; });
  // The checks above rule out begin and end for next, so both reads are valid. k0.time <= t <
  // k1.time also holds, so dt is above zero even among keys with equal times.
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  const float h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per time unit while s runs from 0 to 1, hence the factor dt. linear(0, 0,
  // 2, 10) at t = 1 has slope 5, dt 2 and s 0.5: 0 + 1.25 + 5 - 1.25 = 5.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.f, 0.f}, {t1, value, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

}  // namespace jr
