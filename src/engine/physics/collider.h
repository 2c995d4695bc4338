#pragma once
// Colliders: the shapes that ray casts, character moves and trigger reports see.
//
// A collider is a component. Its shape sits in the object's local space (centre and size follow
// the transform's position, rotation and scale) and takes part in physics while the component is
// enabled and its object is active in the hierarchy. Moving the transform (a platform, a belt
// push, a teleport) needs no call from game code: every later query and physics step sees the
// collider at its new place. Destroying the component or its object removes it at the end of the
// frame, as for any component; from its onDisable on, no query sees it.
//
// Solid colliders (isTrigger false) block character moves and ray casts. Trigger colliders block
// nothing; each physics step they report onTriggerEnter / onTriggerStay / onTriggerExit for the
// solid colliders and character controllers overlapping them (see PhysicsWorld). Ray casts see
// triggers only when asked to (PhysicsWorld::queriesHitTriggers, TriggerInteraction).
//
// Scene-file fields: "isTrigger", "center" and the shape's own fields ("size"; "radius";
// "radius", "height", "direction").

#include <cstdint>
#include <string>
#include <string_view>

#include "common/math.h"
#include "engine/component.h"

namespace jr {

class PhysicsWorld;
namespace physics_detail {
struct Body;
}

/// The local-space geometry of a collider, before the transform's scale (see Collider::shape).
struct ColliderShape {
  enum class Kind : std::uint8_t { Box, Sphere, Capsule, Character };
  Kind kind = Kind::Box;
  Vector3 center;          ///< local centre
  Vector3 size;            ///< Box: full edge lengths
  float radius = 0;        ///< Sphere, Capsule, Character
  float height = 0;        ///< Capsule, Character: end to end, caps included
  int axis = 1;            ///< Capsule: 0 = X, 1 = Y, 2 = Z (Character: always world up)
  float skinWidth = 0;     ///< Character only
};

/// Base of every collider kind (abstract; not usable on its own).
class Collider : public Component {
 public:
  /// Leaves the physics world without reports if it is still in it (the world's teardown).
  ~Collider() override;

  /// true: a trigger volume that reports overlaps and blocks nothing; false (default): solid.
  /// Read by every query and physics step, so it may be switched at any time; a character
  /// controller is never a trigger and ignores it.
  bool isTrigger = false;

  /// Centre of the shape in the object's local space (units, default zero).
  Vector3 center() const { return center_; }
  /// Changes the centre; seen by the next query or physics step.
  void setCenter(Vector3 c);
  /// The object's tag (shortcut for object().tag()).
  const std::string& tag() const;
  /// Whether the object's tag is `t`.
  bool compareTag(std::string_view t) const;
  /// The local geometry of this collider.
  virtual ColliderShape shape() const = 0;

  /// Joins the physics world (engine hook; a collider kind cannot override it).
  void onEnable() final;
  /// Leaves the physics world; every trigger pair it took part in ends with onTriggerExit to
  /// both objects, at once (engine hook, also run when the component or object is destroyed).
  void onDisable() final;

 protected:
  /// Tells the physics world that the geometry changed (setters call it).
  void geometryChanged();

  Vector3 center_;  // scene field "center"

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;     // the world system this collider registered with
  physics_detail::Body* body_ = nullptr;  // set while it takes part in physics
  std::uint64_t serial_ = 0;            // registration order (0: never registered)
};

/// A box: `size` edge lengths around the centre, rotated and scaled with the object.
class BoxCollider final : public Collider {
 public:
  /// Edge lengths in local units (default 1, 1, 1; negative values count as their magnitude).
  Vector3 size() const { return size_; }
  /// Changes the size; seen by the next query or physics step.
  void setSize(Vector3 s);
  ColliderShape shape() const override;
  /// Scene-file fields "isTrigger", "center", "size".
  static void reflect(KindBuilder<BoxCollider>& k);

 private:
  Vector3 size_ = Vector3::one();
};

/// A sphere; its radius grows with the largest scale component of the object.
class SphereCollider final : public Collider {
 public:
  /// Radius in local units (default 0.5).
  float radius() const { return radius_; }
  /// Changes the radius; seen by the next query or physics step.
  void setRadius(float r);
  ColliderShape shape() const override;
  /// Scene-file fields "isTrigger", "center", "radius".
  static void reflect(KindBuilder<SphereCollider>& k);

 private:
  float radius_ = 0.5f;
};

/// A capsule along one local axis: `height` from cap to cap (a height below twice the radius
/// makes a sphere). The radius scales with the larger of the other two axes' scales.
class CapsuleCollider final : public Collider {
 public:
  /// Radius in local units (default 0.5).
  float radius() const { return radius_; }
  /// Changes the radius; seen by the next query or physics step (as for the setters below).
  void setRadius(float r);
  /// End-to-end length in local units, caps included (default 2).
  float height() const { return height_; }
  void setHeight(float h);
  /// Local axis the capsule lies along: 0 = X, 1 = Y (default), 2 = Z; others are clamped.
  int direction() const { return direction_; }
  void setDirection(int axis);
  ColliderShape shape() const override;
  /// Scene-file fields "isTrigger", "center", "radius", "height", "direction".
  static void reflect(KindBuilder<CapsuleCollider>& k);

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace jr
