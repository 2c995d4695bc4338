/*
 * Each late frame casts rays from the pivot's focus towards the rest point, derives the allowed
 * distance and writes the camera's local position from it. distance_ carries over between frames,
 * which is what makes the way in immediate and the way out gradual. Nothing moves until onStart or
 * setRestPosition has supplied a rest point.
 */
#include "engine/physics/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "engine/codec.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"

namespace jr {

void CameraClearance::setRestPosition(Vector3 local) {
  rest_ = local;
  started_ = true;
  // A negative distance makes the next late frame place the camera at once instead of gliding.
  distance_ = -1;
}

void CameraClearance::onStart() {
  // A rest position set before the start is kept.
  if (!started_) setRestPosition(transform().localPosition());
}

void CameraClearance::onLateFrame() {
  Transform* pivot = transform().parent();
  if (!pivot || !started_) return;
  const Vector3 from = pivot->position() + Vector3::up() * focusHeight;
  // Taken from rest_, not the camera's current place, so an earlier pull-in never shortens the
  // line.
  const Vector3 to = pivot->transformPoint(rest_);
  const Vector3 along = to - from;
  const float length = along.length();
  if (length < 1e-4f) return;
  const Vector3 dir = along / length;
  // The line to the camera and four lines beside it (the corners of the near plane, roughly).
  const Quaternion q = transform().rotation();
  const Vector3 right = q * Vector3::right(), up = q * Vector3::up();
  const Vector3 sides[5] = {Vector3::zero(), right * clearance, right * -clearance, up * clearance, up * -clearance};
  PhysicsWorld& physics = world().system<PhysicsWorld>();
  float allowed = length;
  blocked_ = false;
  for (const Vector3& s : sides) {
    // Reaches past the rest point by the clearance: with length 4 and clearance 0.35, a wall at
    // 4.2 still pulls the camera in to 3.85.
    const auto hit = physics.raycast(from + s, dir, length + clearance, kDefaultRaycastLayers, TriggerInteraction::Ignore);
    if (!hit) continue;
    blocked_ = true;
    allowed = std::min(allowed, hit->distance - clearance);
  }
  // The inner min keeps the lower bound from exceeding the upper, which std::clamp requires, when
  // the rest point is nearer than minDistance.
  allowed = std::clamp(allowed, std::min(minDistance, length), length);
  if (distance_ < 0 || allowed < distance_) {
    distance_ = allowed;  // pulled in at once: the view must never show the inside of a wall
  } else {
    distance_ = std::min(allowed, distance_ + returnSpeed * world().time().deltaTime());
  }
  transform().setLocalPosition(distance_ >= length ? rest_ : pivot->inverseTransformPoint(from + dir * distance_));
}

void CameraClearance::reflect(KindBuilder<CameraClearance>& k) {
  k.field("clearance", &CameraClearance::clearance)
      .field("minDistance", &CameraClearance::minDistance)
      .field("focusHeight", &CameraClearance::focusHeight)
      .field("returnSpeed", &CameraClearance::returnSpeed);
}

}  // namespace jr
