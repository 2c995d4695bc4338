#pragma once
// What a ray cast reports (PhysicsWorld::raycast in engine/physics/physics_world.h).

#include "common/math.h"
#include "engine/object.h"

namespace jr {

class Collider;
class SceneObject;
class Transform;

/// The closest hit of a ray cast.
struct RaycastHit {
  Vector3 point;          ///< world position of the hit on the collider's surface
  Vector3 normal;         ///< unit surface normal at the hit, pointing back toward the ray
  float distance = 0;     ///< from the ray's origin to `point`, in units
  Ref<Collider> collider; ///< what was hit; reads as empty once that collider is destroyed

  /// The hit collider's object and transform (the collider must still exist).
  SceneObject& object() const;
  Transform& transform() const;
};

}  // namespace jr
