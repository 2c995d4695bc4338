/*
 * Reduces colliders, renderers and an upright capsule to simple shapes so that a scene's layout
 * can be measured without running physics. Both factories yield a centre, a rotation and half
 * extents. The point and ray queries first turn their input into the box's own frame, where each
 * axis can be tested separately against its half extent. The capsule test is built on the box's
 * point distance.
 */
#include "game/scene_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/scene_object.h"

namespace jr {

namespace {

Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Half extents must not be negative, or every comparison against them would fail, so a mirrored
// (negative) scale is folded back by taking absolute values.
WorldBox placed(const Transform& t, Vector3 localCenter, Vector3 localHalf) {
  WorldBox b;
  b.center = t.transformPoint(localCenter);
  b.rotation = t.rotation();
  b.half = absolute(scale(localHalf, t.lossyScale()));
  return b;
}

}  // namespace

WorldBox WorldBox::of(const Collider& collider) {
  const ColliderShape s = collider.shape();
  Vector3 half;
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      half = s.size * 0.5f;
      break;
    case ColliderShape::Kind::Sphere:
      half = {s.radius, s.radius, s.radius};
      break;
    case ColliderShape::Kind::Capsule:
      half = {s.radius, s.radius, s.radius};
      // The height includes the round caps, so it cannot count for less than the sphere: height
      // 0.6 with radius 0.5 gives 0.5, not 0.3.
      half[s.axis] = std::max(s.height * 0.5f, s.radius);
      break;
    case ColliderShape::Kind::Character:
      half = {s.radius, std::max(s.height * 0.5f, s.radius), s.radius};
      break;
  }
  return placed(collider.transform(), s.center, half);
}

WorldBox WorldBox::of(const Renderer& renderer) {
  // A model's size is a factor or the box a resizable piece is fitted to, not its extent: its
  // world bounds say where it is drawn.
  if (renderer.shownModel()) {
    const Bounds b = renderer.bounds();
    WorldBox box;
    box.center = b.center;
    box.half = b.extents;
    return box;
  }
  const Vector3 size = renderer.size;
  Vector3 half;
  switch (renderer.shape) {
    case RenderShape::Box:
      half = size * 0.5f;
      break;
    case RenderShape::Sphere:
      half = Vector3{size.x, size.x, size.x} * 0.5f;
      break;
    case RenderShape::Capsule:
      half = Vector3{size.x, std::max(size.x, size.y), size.x} * 0.5f;
      break;
    case RenderShape::Plane:
      half = Vector3{size.x, 0.f, size.z} * 0.5f;
      break;
  }
  return placed(renderer.transform(), Vector3::zero(), half);
}

bool WorldBox::contains(Vector3 p, float margin) const { return outside(p) <= margin; }

// The largest overshoot along one box axis, 0 inside. A point 3 past one face and 4 past another
// gives 4, where distance() gives 5.
float WorldBox::outside(Vector3 p) const {
  const Vector3 local = rotation.inverse() * (p - center);
  float worst = 0.f;
  for (int i = 0; i < 3; ++i) worst = std::max(worst, std::fabs(local[i]) - half[i]);
  return worst;
}

float WorldBox::distance(Vector3 p) const {
  const Vector3 local = rotation.inverse() * (p - center);
  Vector3 d;
  for (int i = 0; i < 3; ++i) d[i] = std::max(0.f, std::fabs(local[i]) - half[i]);
  return d.length();
}

// The result counts in lengths of direction, so it is a distance only for a unit vector. An origin
// inside or on the surface yields no hit.
std::optional<float> WorldBox::ray(Vector3 origin, Vector3 direction, float maxDistance) const {
  const Quaternion inv = rotation.inverse();
  const Vector3 o = inv * (origin - center);
  const Vector3 d = inv * direction;
  bool inside = true;
  for (int i = 0; i < 3; ++i) inside = inside && std::fabs(o[i]) <= half[i];
  if (inside) return std::nullopt;
  // Starting at 0 rejects boxes behind the origin, whose leave turns negative.
  float enter = 0.f, leave = maxDistance;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, and dividing by d[i] could give
    // infinity or NaN.
    if (std::fabs(d[i]) < 1e-9f) {
      if (std::fabs(o[i]) > half[i]) return std::nullopt;
      continue;
    }
    float t0 = (-half[i] - o[i]) / d[i];
    float t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

void WorldBox::corners(Vector3 out[8]) const {
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
    out[i] = center + rotation * local;
  }
}

Vector3 WorldBox::min() const {
  Vector3 c[8];
  corners(c);
  Vector3 m = c[0];
  for (const Vector3& p : c)
    for (int i = 0; i < 3; ++i) m[i] = std::min(m[i], p[i]);
  return m;
}

Vector3 WorldBox::max() const {
  Vector3 c[8];
  corners(c);
  Vector3 m = c[0];
  for (const Vector3& p : c)
    for (int i = 0; i < 3; ++i) m[i] = std::max(m[i], p[i]);
  return m;
}

// Allows a tilt of about 2.5 degrees; an upside-down box gives -1 and is not level.
bool WorldBox::level() const { return dot(rotation * Vector3::up(), Vector3::up()) > 0.999f; }

bool Capsule::overlaps(const WorldBox& box, float shrink) const {
  const float r = radius - shrink;
  const float bottom = feet.y + radius, top = feet.y + std::max(height - radius, radius);
  // The capsule's axis, sampled finely enough that no box thicker than a few centimetres slips
  // between two samples.
  const int samples = std::max(2, static_cast<int>(std::ceil((top - bottom) / 0.05f)) + 1);
  for (int i = 0; i < samples; ++i) {
    // At least two samples keep the divisor above zero, even for a squat capsule whose top equals
    // its bottom.
    const float y = bottom + (top - bottom) * static_cast<float>(i) / static_cast<float>(samples - 1);
    if (box.distance({feet.x, y, feet.z}) < r) return true;
  }
  return false;
}

}  // namespace jr
