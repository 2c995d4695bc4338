#pragma once
// Geometry of a scene as its file places it, for the content checks of the authoring tool: the
// world-space boxes of colliders and renderers, ray casts against them and overlap tests with the
// player's capsule. It works on objects that were built from a file but never added to a world
// (no physics world exists for them), so it computes everything from the transforms.
//
// Shapes: a box collider is exact (centre, size, rotation and scale of its object); a sphere,
// capsule or character collider is taken as the box that bounds it. Distances are in metres.

#include <optional>

#include "common/math.h"

namespace jr {

class Collider;
class Renderer;

/// A box in world space: its centre, its rotation and half its edge lengths along its own axes.
struct WorldBox {
  Vector3 center;
  Quaternion rotation = Quaternion::identity();
  Vector3 half;

  /// The world box of a collider's shape at its object's current transform.
  static WorldBox of(const Collider& collider);
  /// The world box of a renderer's shape (a plane is a box of no height); for a model, the
  /// world-axis box around it as drawn.
  static WorldBox of(const Renderer& renderer);

  /// Whether `p` lies inside, or within `margin` of, the box.
  bool contains(Vector3 p, float margin = 0.f) const;
  /// Distance from `p` to the box (0 inside).
  float distance(Vector3 p) const;
  /// How far `p` lies outside the box, measured along the box's own axes (0 inside).
  float outside(Vector3 p) const;
  /// Distance along the ray from `origin` (direction of unit length) to where it enters the box,
  /// within `maxDistance`; empty when it misses or starts inside (as the engine's ray casts skip
  /// colliders that contain their origin).
  std::optional<float> ray(Vector3 origin, Vector3 direction, float maxDistance) const;
  /// The eight corners.
  void corners(Vector3 out[8]) const;
  /// World-axis lower and upper corners of the box's bounds.
  Vector3 min() const;
  Vector3 max() const;
  /// Whether the box's own up axis is world up (its top face is level).
  bool level() const;
};

/// The player's capsule standing with its feet at `feet`: upright, of `height` (caps included)
/// and `radius`.
struct Capsule {
  Vector3 feet;
  float height = 2.f;
  float radius = 0.5f;
  /// Whether the capsule comes closer than `radius - shrink` to the box anywhere.
  bool overlaps(const WorldBox& box, float shrink = 0.f) const;
};

}  // namespace jr
