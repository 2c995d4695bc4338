#pragma once
// The capsule character controller: a collider that game code moves with move(), which resolves
// collisions against solid colliders (collide-and-slide), climbs steps and refuses steep slopes.
//
// The capsule always stands upright along world up, whatever the object's rotation; its centre is
// `center` taken through the object's transform. The radius scales with the larger of the
// transform's x and z scales, the height with its y scale. Moves keep a gap of `skinWidth`
// between the capsule and the surfaces it touches, so a character resting on a floor sits
// skinWidth above it. The controller takes part in trigger reports like any solid collider,
// blocks other controllers, and ray casts hit it unless they start inside it.
//
// Scene-file fields: "center", "height", "radius", "skinWidth", "slopeLimit", "stepOffset".

#include <cstdint>

#include "engine/physics/collider.h"

namespace jr {

/// Where a move touched something, as seen from the capsule (bits, combine with | and &).
enum class CollisionFlags : std::uint8_t {
  None = 0,
  Sides = 1,  ///< touched with the side of the capsule (walls, steep slopes' upper part)
  Above = 2,  ///< touched with the top cap (ceilings)
  Below = 4,  ///< touched with the bottom cap (ground, step edges, slopes)
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
/// Whether `flags` holds every bit of `which`.
constexpr bool hasFlags(CollisionFlags flags, CollisionFlags which) { return (flags & which) == which; }

class CharacterController final : public Collider {
 public:
  /// The default capsule: height 2, radius 0.5, skin width 0.08, centre (0, 1, 0), so the
  /// capsule's bottom is at the object's origin and its top two units above.
  CharacterController();

  /// Steepest ground the controller walks up, in degrees from horizontal (default 45). Surfaces
  /// steeper than this act as walls for the horizontal part of a move.
  float slopeLimit = 45.f;
  /// Tallest step the controller climbs while moving horizontally, in units (default 0.3).
  float stepOffset = 0.3f;

  /// Capsule length from the bottom to the top of the caps, in local units (default 2).
  float height() const { return height_; }
  /// Changes the height; seen by the next query, move or physics step (as for the setters below).
  void setHeight(float h);
  /// Capsule radius in local units (default 0.5).
  float radius() const { return radius_; }
  void setRadius(float r);
  /// Gap kept between the capsule and touched surfaces, in units (default 0.08, at least 0.0001).
  float skinWidth() const { return skinWidth_; }
  void setSkinWidth(float s);

  /// Moves the object by `displacement` (world units, for this one call), stopping at and
  /// sliding along solid colliders (never its own capsule, never triggers); a move of any length
  /// is swept, so it cannot pass through thin colliders. First pushes the capsule out of overlaps
  /// (a platform that moved into it, a teleport into a wall). Horizontal motion climbs steps up to
  /// stepOffset; ground steeper than slopeLimit is a wall for horizontal motion, and a move that
  /// would rise along such ground loses its upward part. Sees transforms as they are now (a
  /// teleport set just before is honoured), runs at once in whatever hook calls it, and returns
  /// where the capsule touched something. Does nothing and returns None while the component is
  /// not enabled on an active object.
  CollisionFlags move(Vector3 displacement);
  /// The flags of the last move.
  CollisionFlags collisionFlags() const { return flags_; }
  /// Whether the last move touched something below the capsule. A move without a downward part
  /// (e.g. no gravity on flat ground) does not look for the ground.
  bool isGrounded() const { return hasFlags(flags_, CollisionFlags::Below); }
  /// The world-space displacement the last move actually made.
  Vector3 lastMotion() const { return lastMotion_; }

  ColliderShape shape() const override;
  /// Scene-file fields "center", "height", "radius", "skinWidth", "slopeLimit", "stepOffset".
  static void reflect(KindBuilder<CharacterController>& k);

 private:
  friend class PhysicsWorld;
  float height_ = 2.f;
  float radius_ = 0.5f;
  float skinWidth_ = 0.08f;
  CollisionFlags flags_ = CollisionFlags::None;
  Vector3 lastMotion_;
};

}  // namespace jr
