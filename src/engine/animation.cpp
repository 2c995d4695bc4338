/*
 * Turns keyed clip data into node poses and joint matrices. Elapsed seconds are first mapped to a
 * time inside the clip, then the channels are sampled over a pose the caller has filled
 * beforehand, the result may be mixed with another pose, and node matrices made from it are
 * combined with the inverse bind matrices. No state is kept between calls.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cmath>

namespace jr {

float clipTime(const ModelClip& clip, float t, bool loop) {
  // The negated comparisons are also true for NaN, so a NaN time or duration gives 0 and never
  // reaches fmod.
  if (!(clip.duration > 0) || !(t > 0)) return 0;
  if (!loop) return std::min(t, clip.duration);
  // With a duration of 2, t = 5 wraps to 1 here, while the non-looping case above holds at 2.
  const float w = std::fmod(t, clip.duration);
  return w < clip.duration ? w : 0.f;
}

namespace {

// The key pair around `time`: the index of the key at or before it and the fraction towards the
// next one.
void keyAt(const ModelChannel& ch, float time, size_t& k, float& f) {
  const std::vector<float>& times = ch.times;
  if (time <= times.front()) {
    k = 0;
    f = 0;
    return;
  }
  if (time >= times.back()) {
    k = times.size() - 1;
    f = 0;
    return;
  }
  if (ch.spacing > 0) {
    // Evenly spaced keys are indexed directly: with keys at 0, 0.5, 1 and 1.5, time 1.2 gives 2.4
    // and so key 2. The cap at size - 2 keeps k + 1 a valid index.
    k = std::min(static_cast<size_t>((time - times.front()) / ch.spacing), times.size() - 2);
    // Rounding can land one key off at a key's exact time.
    if (times[k] > time) --k;
    else if (times[k + 1] <= time) ++k;
  } else {
    // upper_bound finds the first key later than `time`, so the one before it is at or before
    // `time`. The early returns above ensure that both exist.
    k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  }
  const float span = times[k + 1] - times[k];
  f = span > 0 ? (time - times[k]) / span : 0.f;
}

}  // namespace

void sampleClip(const ModelClip& clip, float time, std::vector<NodePose>& pose) {
  for (const ModelChannel& ch : clip.channels) {
    if (ch.node < 0 || static_cast<size_t>(ch.node) >= pose.size()) continue;
    size_t k = 0;
    float f = 0;
    keyAt(ch, time, k, f);
    if (ch.step) f = 0;
    NodePose& p = pose[static_cast<size_t>(ch.node)];
    if (ch.path == ChannelPath::Rotation) {
      const float* a = &ch.values[k * 4];
      const Quaternion qa{a[0], a[1], a[2], a[3]};
      // With f at 0, k can be the last key, so the values of key k + 1 must not be read.
      if (f <= 0) {
        p.rotation = qa;
        continue;
      }
      const float* b = &ch.values[(k + 1) * 4];
      p.rotation = lerpUnclamped(qa, Quaternion{b[0], b[1], b[2], b[3]}, f);
      continue;
    }
    const float* a = &ch.values[k * 3];
    Vector3 v{a[0], a[1], a[2]};
    if (f > 0) {
      const float* b = &ch.values[(k + 1) * 3];
      v = lerpUnclamped(v, Vector3{b[0], b[1], b[2]}, f);
    }
    if (ch.path == ChannelPath::Translation) {
      p.translation = v;
    } else {
      p.scale = v;
    }
  }
}

void blendPoses(std::vector<NodePose>& pose, const std::vector<NodePose>& target, float t) {
  const size_t n = std::min(pose.size(), target.size());
  for (size_t i = 0; i < n; ++i) {
    NodePose& p = pose[i];
    const NodePose& q = target[i];
    p.translation = lerpUnclamped(p.translation, q.translation, t);
    p.scale = lerpUnclamped(p.scale, q.scale, t);
    p.rotation = lerpUnclamped(p.rotation, q.rotation, t);
  }
}

void skinMatrices(const Model& model, int skin, const std::vector<Mat4>& globals, std::vector<Mat4>& out) {
  out.clear();
  if (skin < 0 || static_cast<size_t>(skin) >= model.skins.size()) return;
  const ModelSkin& s = model.skins[static_cast<size_t>(skin)];
  out.resize(s.joints.size());
  for (size_t i = 0; i < s.joints.size(); ++i) {
    // A negative joint index becomes a huge size_t, so the single bounds check below catches it
    // too and the joint gets the identity.
    const size_t j = static_cast<size_t>(s.joints[i]);
    out[i] = j < globals.size() ? globals[j] * s.inverseBind[i] : Mat4::identity();
  }
}

}  // namespace jr
