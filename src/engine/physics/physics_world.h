#pragma once
// The physics world: a Bullet collision world (geometry queries only, no dynamics) holding every
// enabled collider of the World, ray casts, and the trigger bookkeeping of the physics step.
//
// It is a WorldSystem, made on first use (the first collider that is enabled, or a query through
// World::system<PhysicsWorld>()). Colliders are kept in step with their transforms lazily: before
// every query and at the start of every physics step, colliders whose transform (or geometry)
// changed since the last look are moved, so game code never calls anything to publish a move.
//
// Trigger reports, once per physics step (World runs physicsStep after the step's onStep hooks
// and before routines waiting for the step; with the time scale at 0 no step runs and nothing is
// reported), for every trigger collider and every solid collider or character controller
// overlapping it, both enabled on active objects, on different objects:
//   - onTriggerEnter in the first step of an overlap, onTriggerStay in each later step while it
//     lasts (so exactly one report per pair and step), onTriggerExit in the first step without it;
//     an overlap that a move in this step's onStep hooks created is reported in this step;
//   - the trigger's object gets the call with the other collider, the other object with the
//     trigger collider; each call goes to every enabled component of that object, in component
//     order;
//   - within a step: all exits, then all enters, then all stays, each in the order of the
//     trigger's registration, then the other collider's (colliders register when first enabled);
//   - a collider that is disabled or deactivated ends its pairs at once, and a destroyed one at
//     the end of the frame (its onDisable), with onTriggerExit to whichever of the two objects is
//     still active, and no later report;
//   - a hook may move, enable, disable, create or destroy objects: reports are taken from a
//     snapshot, and a report whose pair has ended in the meantime is dropped.
// Two triggers never report each other.

#include <cstdint>
#include <memory>
#include <optional>

#include "common/math.h"
#include "engine/object.h"
#include "engine/physics/raycast_hit.h"
#include "engine/world_system.h"

namespace jr {

class Collider;
class CharacterController;
class Transform;
class SceneObject;
class World;
enum class CollisionFlags : std::uint8_t;

/// Which layers a query sees: bit n stands for layer n (SceneObject::layer(), 0..31).
using LayerMask = std::uint32_t;
/// The layer ray casts leave out by default ("Ignore Raycast").
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// Every layer but kIgnoreRaycastLayer.
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);
/// The mask of one layer (0 for a layer outside 0..31).
constexpr LayerMask layerMask(int layer) { return layer >= 0 && layer < 32 ? LayerMask{1} << layer : 0u; }

/// Whether a query sees trigger colliders.
enum class TriggerInteraction : std::uint8_t {
  UseGlobal,  ///< as PhysicsWorld::queriesHitTriggers says
  Ignore,     ///< never
  Collide,    ///< always
};

class PhysicsWorld final : public WorldSystem {
 public:
  /// Longest ray or sweep, in units; longer ones are cut to it.
  static constexpr float kMaxQueryDistance = 1e5f;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  /// Whether ray casts with TriggerInteraction::UseGlobal see trigger colliders (project
  /// setting, default false: a ground ray falls through a death zone onto what lies below).
  bool queriesHitTriggers = false;

  /// The closest collider hit by the ray from `origin` along `direction` (normalised here)
  /// within `maxDistance` units, on a layer in `mask`. Colliders that contain the origin are
  /// skipped, so a ray from inside a character's capsule never hits that capsule. Empty for a
  /// zero direction or a distance <= 0. Runs at once, in whatever hook calls it.
  std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                    LayerMask mask = kDefaultRaycastLayers,
                                    TriggerInteraction triggers = TriggerInteraction::UseGlobal);

  /// Number of colliders taking part in physics now (enabled, on active objects).
  std::size_t colliderCount() const;

  /// Trigger bookkeeping of one physics step: called by the World inside each step, after the
  /// onStep hooks and before routines waiting for the step; never while the time scale is 0.
  void physicsStep(float dt) override;

  /// The Bullet side (opaque outside the physics sources).
  struct Impl;

 private:
  friend class Collider;
  friend class CharacterController;

  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void markGeometryChanged(Collider& c);
  CollisionFlags moveCharacter(CharacterController& cc, Vector3 displacement);

  std::unique_ptr<Impl> impl_;
};

/// world.system<PhysicsWorld>().raycast(...).
std::optional<RaycastHit> raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance,
                                  LayerMask mask = kDefaultRaycastLayers,
                                  TriggerInteraction triggers = TriggerInteraction::UseGlobal);

}  // namespace jr
