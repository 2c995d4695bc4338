#pragma once
// Inside the physics world: the Bullet objects behind each collider and the shared query helpers.
// Included by the physics sources only; nothing outside src/engine/physics sees Bullet.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/transform.h"

namespace jr::physics_detail {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

/// Smallest half extent or radius given to Bullet, in units (degenerate shapes are grown to it).
inline constexpr float kMinExtent = 1e-4f;

/// The world-space dimensions a body's shapes were built with.
struct ShapeDims {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  int axis = 1;
  float hx = 0, hy = 0, hz = 0;  // box half extents
  float radius = 0;              // sphere, capsule, character (the real capsule)
  float halfSegment = 0;         // capsule, character: half the distance between the cap centres
  float skin = 0;                // character
  bool operator==(const ShapeDims&) const = default;
};

/// One collider taking part in physics.
struct Body {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  std::uint64_t serial = 0;  // the collider's registration order
  std::size_t index = 0;     // position in Impl::bodies and Impl::sync
  bool character = false;
  ShapeDims dims;
  std::unique_ptr<btConvexShape> shape;         // what queries and triggers see
  std::unique_ptr<btCapsuleShape> sweepShape;   // characters: the capsule grown by the skin width
  btCollisionObject object;
  btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};  // exact world bounds of `shape`
  btVector3 fatMin{0, 0, 0}, fatMax{0, 0, 0};    // the bounds the broadphase holds (contain the exact ones)
  std::uint64_t poseVersion = 0;                 // grows each time the pose or shape is rebuilt

  /// Solid colliders block moves and are what triggers report; character controllers always are.
  bool solid() const { return character || !collider->isTrigger; }
  bool trigger() const { return !character && collider->isTrigger; }
};

inline Body* bodyOf(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }
inline Body* bodyOf(const btBroadphaseProxy* p) {
  return bodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

/// Whether the world point lies strictly inside the body's shape.
bool containsPoint(const Body& b, const btVector3& point);

/// Closest points of two convex shapes (GJK, EPA when they overlap).
struct Proximity {
  bool valid = false;   // false: farther apart than the distance asked about
  float distance = 0;   // negative: penetration depth
  btVector3 normal{0, 0, 0};  // unit, from the second shape toward the first
  btVector3 point{0, 0, 0};   // on the second shape
};
Proximity proximity(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                    float maxDistance);

/// A sweep's closest hit.
struct SweepHit {
  bool hit = false;
  float fraction = 1;  // of the swept displacement
  btVector3 normal{0, 0, 0};  // unit surface normal of what was hit, toward the swept shape
  btVector3 point{0, 0, 0};   // on what was hit
};

/// The sync list entry of a body: its transform and the change count last seen.
struct SyncEntry {
  const Transform* transform = nullptr;
  std::uint64_t seen = 0;
  Body* body = nullptr;
};

/// A trigger pair: the trigger collider and the solid one overlapping it.
struct Pair {
  std::uint64_t triggerSerial = 0, otherSerial = 0;
  Collider* trigger = nullptr;
  Collider* other = nullptr;
  bool entered = false;  // its onTriggerEnter has been delivered (or is being delivered)
  bool operator<(const Pair& o) const {
    return triggerSerial != o.triggerSerial ? triggerSerial < o.triggerSerial : otherSerial < o.otherSerial;
  }
};

enum class ReportKind : std::uint8_t { Exit, Enter, Stay };

struct Report {
  ReportKind kind;
  Pair pair;
};

}  // namespace jr::physics_detail

namespace jr {

struct PhysicsWorld::Impl {
  explicit Impl(World& world);
  ~Impl();

  World& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btNullPairCache pairCache;  // no pair bookkeeping: every query goes through the trees directly
  btDbvtBroadphase broadphase;
  btCollisionWorld world;

  std::vector<std::unique_ptr<physics_detail::Body>> bodies;
  std::vector<physics_detail::SyncEntry> sync;  // parallel to bodies
  std::uint64_t syncedTransformChanges = ~std::uint64_t{0};  // the world's count at the last full walk
  /// Trigger overlap tests of the last step, reused for pairs where neither body moved since.
  struct OverlapMemo {
    std::uint64_t triggerSerial = 0, otherSerial = 0, triggerVersion = 0, otherVersion = 0;
    bool overlapping = false;
  };
  std::unordered_map<std::uint64_t, OverlapMemo> overlapMemo, overlapMemoNext;
  std::uint64_t nextSerial = 1;
  std::size_t insertsSinceOptimize = 0;

  std::vector<physics_detail::Pair> pairs;  // current trigger overlaps, sorted
  std::vector<physics_detail::Pair> found;  // scratch of one step
  std::vector<physics_detail::Pair> merged;
  std::vector<physics_detail::Report> reports;
  std::vector<physics_detail::Body*> candidates;
  btNodeStack nodeStack;
  bool stepping = false;  // inside physicsStep's report loop

  /// Moves every body whose transform or geometry changed since it was last seen.
  void syncAll();
  /// Rebuilds a body's pose (and its shapes when the world dimensions changed) from its transform.
  void updatePose(physics_detail::Body& b);
  /// Bodies whose bounds overlap [min, max], in no particular order.
  void query(const btVector3& min, const btVector3& max, std::vector<physics_detail::Body*>& out);
  /// Sweeps a character's grown capsule from `from` by `delta` against solid bodies but itself.
  physics_detail::SweepHit sweep(const physics_detail::Body& self, const btVector3& from, const btVector3& delta);
  /// Delivers one trigger report to the components of both objects; `alive` is asked before
  /// each call whether the pair still stands.
  template <class Alive>
  void deliver(physics_detail::ReportKind kind, Collider& trigger, Collider& other, Alive alive);
  /// Whether a pair with these serials is current.
  physics_detail::Pair* findPair(std::uint64_t triggerSerial, std::uint64_t otherSerial);
};

}  // namespace jr
