/*
 * Connects colliders to the physics world and describes their geometry to it. Enabling a collider
 * registers it with the PhysicsWorld system; disabling or destroying it takes it out. In between,
 * each setter stores its value first and then calls geometryChanged(), which marks the collider
 * there. shape() packs the current fields, unscaled, into a ColliderShape, filling the members its
 * kind uses and leaving the others at their defaults.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/codec.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace jr {

// The derived part is already destroyed here, so removeCollider() must not call shape() on this
// object.
Collider::~Collider() {
  // Normally onDisable has already left the physics world; this covers the world's teardown,
  // which destroys components without hooks.
  if (physics_ && body_) physics_->removeCollider(*this);
}

void Collider::setCenter(Vector3 c) {
  center_ = c;
  geometryChanged();
}

const std::string& Collider::tag() const { return object().tag(); }
bool Collider::compareTag(std::string_view t) const { return object().compareTag(t); }

void Collider::onEnable() { world().system<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
  if (physics_) physics_->removeCollider(*this);
}

void Collider::geometryChanged() {
  // Before registration there is nothing to mark; shape() reads the fields afresh on each call, so
  // values set earlier still count.
  if (physics_) physics_->markGeometryChanged(*this);
}

// Box -------------------------------------------------------------------------------------------

void BoxCollider::setSize(Vector3 s) {
  size_ = s;
  geometryChanged();
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

void BoxCollider::reflect(KindBuilder<BoxCollider>& k) {
  k.field("isTrigger", &BoxCollider::isTrigger);
  k.field("center", &BoxCollider::center_);
  k.field("size", &BoxCollider::size_);
}

// Sphere ----------------------------------------------------------------------------------------

void SphereCollider::setRadius(float r) {
  radius_ = r;
  geometryChanged();
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

void SphereCollider::reflect(KindBuilder<SphereCollider>& k) {
  k.field("isTrigger", &SphereCollider::isTrigger);
  k.field("center", &SphereCollider::center_);
  k.field("radius", &SphereCollider::radius_);
}

// Capsule ---------------------------------------------------------------------------------------

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  geometryChanged();
}

void CapsuleCollider::setHeight(float h) {
  height_ = h;
  geometryChanged();
}

void CapsuleCollider::setDirection(int axis) {
  // An axis out of range goes to the nearest end: 5 becomes 2, -1 becomes 0.
  direction_ = std::clamp(axis, 0, 2);
  geometryChanged();
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  // Clamped again because reflect() binds direction_ itself, so a value can arrive without passing
  // through setDirection().
  s.axis = std::clamp(direction_, 0, 2);
  return s;
}

void CapsuleCollider::reflect(KindBuilder<CapsuleCollider>& k) {
  k.field("isTrigger", &CapsuleCollider::isTrigger);
  k.field("center", &CapsuleCollider::center_);
  k.field("radius", &CapsuleCollider::radius_);
  k.field("height", &CapsuleCollider::height_);
  k.field("direction", &CapsuleCollider::direction_);
}

}  // namespace jr
