/*
 * Answers ray casts, capsule sweeps and bounds queries over the registered colliders, and turns
 * trigger overlaps into enter, stay and exit calls. Each collider gets a Body with a Bullet shape
 * and exact bounds; syncAll refreshes the changed ones through updatePose, and raycast and
 * physicsStep run it before they look at any body. Bullet's broadphase only proposes candidates,
 * which the callbacks here narrow by exact bounds or shape tests. The pair list stays sorted by
 * serials, because the merge in physicsStep and the binary search in findPair both rely on that
 * order.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace jr {

using physics_detail::Body;
using physics_detail::bodyOf;
using physics_detail::fromBt;
using physics_detail::kMinExtent;
using physics_detail::Pair;
using physics_detail::Proximity;
using physics_detail::ReportKind;
using physics_detail::ShapeDims;
using physics_detail::SweepHit;
using physics_detail::toBt;

namespace physics_detail {

// Tests in the body's local space, so only the dimensions matter. The comparisons are strict: a
// point exactly on the surface counts as outside.
bool containsPoint(const Body& b, const btVector3& point) {
  const btVector3 l = b.object.getWorldTransform().invXform(point);
  const ShapeDims& d = b.dims;
  switch (d.kind) {
    case ColliderShape::Kind::Box:
      return std::fabs(l.x()) < d.hx && std::fabs(l.y()) < d.hy && std::fabs(l.z()) < d.hz;
    case ColliderShape::Kind::Sphere:
      return l.length2() < d.radius * d.radius;
    case ColliderShape::Kind::Capsule:
    case ColliderShape::Kind::Character: {
      const int axis = d.kind == ColliderShape::Kind::Character ? 1 : d.axis;
      btVector3 off = l;
      // Subtracting the nearest point of the inner segment leaves the offset to the capsule's core
      // line. With halfSegment 0.5, a point 0.8 up the axis leaves 0.3 to compare with the radius;
      // a point at 0.2 leaves 0.
      off[axis] = l[axis] - btClamped(l[axis], btScalar(-d.halfSegment), btScalar(d.halfSegment));
      return off.length2() < d.radius * d.radius;
    }
  }
  return false;
}

// Closest points of two convex shapes, with the penetration solver taking over when they overlap,
// in which case the distance is negative. The normal and the point lie on b, in world space. The
// result stays invalid when the shapes are further apart than the reach, so callers must check
// valid before reading the distance.
Proximity proximity(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                    float maxDistance) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = ta;
  in.m_transformB = tb;
  // GJK works on the shapes without their margins, so the reach includes both margins.
  const btScalar reach = a.getMargin() + b.getMargin() + std::max(0.f, maxDistance);
  in.m_maximumDistanceSquared = reach * reach;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  Proximity r;
  if (!out.m_hasResult) return r;
  r.valid = true;
  r.distance = out.m_distance;
  r.normal = out.m_normalOnBInWorld;
  r.point = out.m_pointInWorld;
  return r;
}

}  // namespace physics_detail

namespace {

float max3(float a, float b, float c) { return std::max(a, std::max(b, c)); }

/// How far (units) a moving collider's broadphase bounds reach beyond its exact bounds.
constexpr float kBroadphaseSlack = 0.4f;

// The comparisons include equality, so boxes that merely touch pass. That suits a filter in front
// of an exact test: it may let too much through but must not drop a real contact.
bool overlaps(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin, const btVector3& bMax) {
  return aMin.x() <= bMax.x() && aMax.x() >= bMin.x() && aMin.y() <= bMax.y() && aMax.y() >= bMin.y() &&
         aMin.z() <= bMax.z() && aMax.z() >= bMin.z();
}

/// The first entry of a ray (unit direction, distances in units) into a box; false when it
/// misses or only enters beyond `limit`.
bool rayBox(const Body& b, const btVector3& from, const btVector3& dir, float limit, float& t, btVector3& normal) {
  const btTransform& x = b.object.getWorldTransform();
  const btVector3 o = x.invXform(from);
  const btVector3 d = x.getBasis().transpose() * dir;
  const float half[3] = {b.dims.hx, b.dims.hy, b.dims.hz};
  // Clips the ray against the three pairs of faces, keeping the latest entry and the earliest
  // exit. For a box of half size 1 at the origin and a ray from x = -5 along +x, near is 4 and far
  // is 6, so t becomes 4 and the normal -x.
  float enter = 0, leave = limit;
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces has no crossing to compute and the division would blow
    // up: it misses if it runs outside the slab, otherwise this axis sets no limit.
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(o[i]) > half[i]) return false;
      continue;
    }
    const float inv = 1.f / d[i];
    float near = (-half[i] - o[i]) * inv, far = (half[i] - o[i]) * inv;
    float s = -1;  // entering through the face on the negative side
    if (near > far) {
      std::swap(near, far);
      s = 1;
    }
    // enter starts at 0, so a face behind the origin never becomes the entry face. A box wholly
    // behind the ray has a negative far and is dropped by the enter > leave check below.
    if (near > enter) {
      enter = near;
      axis = i;
      side = s;
    }
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 local(0, 0, 0);
  local[axis] = side;
  t = enter;
  normal = x.getBasis() * local;
  return true;
}

bool raySphere(const Body& b, const btVector3& from, const btVector3& dir, float limit, float& t, btVector3& normal) {
  const btVector3& c = b.object.getWorldTransform().getOrigin();
  const btVector3 oc = from - c;
  // Solves t² + 2·half·t + |oc|² - r² = 0, which has this short form only because dir has unit
  // length. From 5 units in front of a sphere of radius 1, half is -5, disc is 25 - 24 = 1 and the
  // entry is at 5 - 1 = 4.
  const float r = b.dims.radius;
  const float half = oc.dot(dir);
  const float disc = half * half - (oc.length2() - r * r);
  if (disc < 0) return false;
  const float enter = -half - std::sqrt(disc);
  // A negative entry means that the sphere lies behind the origin or that the ray starts inside
  // it; neither counts as a hit.
  if (enter < 0 || enter > limit) return false;
  t = enter;
  normal = (oc + dir * enter) / r;
  return true;
}

/// Bullet's convex ray cast for one capsule.
struct CapsuleRay final : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 0, 0};
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The returned fraction becomes the new limit of the cast, so later results have to be closer.
    return r.m_hitFraction;
  }
};

bool rayCapsule(const Body& b, const btVector3& from, const btVector3& dir, float limit, float& t, btVector3& normal) {
  CapsuleRay cb;
  // Selects Bullet's GJK convex cast instead of its default sub-simplex cast.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  const btTransform a(btQuaternion::getIdentity(), from), z(btQuaternion::getIdentity(), from + dir * limit);
  btCollisionWorld::rayTestSingle(a, z, const_cast<btCollisionObject*>(&b.object), b.shape.get(),
                                  b.object.getWorldTransform(), cb);
  if (!cb.hasHit()) return false;
  // Bullet reports a fraction of the segment that was cast, which is limit long: 0.25 of a limit
  // of 10 gives 2.5 units.
  t = cb.m_closestHitFraction * limit;
  normal = cb.normal.safeNormalize();
  return true;
}

/// Walks the broadphase along a ray and keeps the closest hit among the bodies it may see: boxes
/// and spheres are intersected exactly here, capsules by Bullet's convex ray cast.
struct RayQuery final : btBroadphaseRayCallback {
  btVector3 from, dir;
  float length = 0;
  LayerMask mask = kAllLayers;
  bool triggers = false;
  Body* hit = nullptr;
  float distance = 0;
  btVector3 normal{0, 0, 0};

  // The tree walk reads the inverse direction, the signs and the maximum length from the base
  // class, which leaves them for its user to fill. A zero component gets a huge inverse instead of
  // a division by zero.
  RayQuery(const btVector3& origin, const btVector3& unitDirection, float maxDistance)
      : from(origin), dir(unitDirection), length(maxDistance) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = length;
    distance = length;
  }

  // Tests one candidate, with the cheap layer and trigger filters first. The best distance so far
  // is passed on as the limit, so each further shape is only tested up to that point and the order
  // in which the tree offers the bodies does not decide which hit is closest. Returning true
  // continues the walk.
  bool process(const btBroadphaseProxy* proxy) override {
    Body& b = *bodyOf(proxy);
    if ((mask & layerMask(b.collider->object().layer())) == 0) return true;
    if (!triggers && b.trigger()) return true;
    if (physics_detail::containsPoint(b, from)) return true;
    float t = 0;
    btVector3 n;
    bool found = false;
    switch (b.dims.kind) {
      case ColliderShape::Kind::Box: found = rayBox(b, from, dir, distance, t, n); break;
      case ColliderShape::Kind::Sphere: found = raySphere(b, from, dir, distance, t, n); break;
      case ColliderShape::Kind::Capsule:
      case ColliderShape::Kind::Character: found = rayCapsule(b, from, dir, distance, t, n); break;
    }
    if (found && t <= distance) {
      hit = &b;
      distance = t;
      normal = n;
    }
    return true;
  }
};

/// Receives Bullet's convex cast result for one candidate of a sweep.
struct SweepResult final : btCollisionWorld::ConvexResultCallback {
  SweepHit hit;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    hit.hit = true;
    hit.fraction = r.m_hitFraction;
    hit.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.point = r.m_hitPointLocal;  // Bullet reports a sweep's hit point in world space
    return r.m_hitFraction;
  }
};

/// Walks the broadphase along a character's sweep (the box of the grown capsule dragged along the
/// motion) and casts the capsule against each solid body whose exact bounds the sweep reaches.
struct SweepQuery final : btBroadphaseRayCallback {
  const Body* self = nullptr;
  btTransform from, to;
  btVector3 sweptMin, sweptMax;
  SweepResult result;

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == 0) return false;  // nothing can come closer
    Body& b = *bodyOf(proxy);
    // The bounds are checked again because the broadphase may hold boxes grown by the slack, and
    // the cast that follows is far more expensive than this comparison.
    if (&b == self || !b.solid() || !overlaps(b.aabbMin, b.aabbMax, sweptMin, sweptMax)) return true;
    // The same result object serves all candidates. Its closest fraction carries over from one
    // cast to the next, so Bullet only reports a hit that comes earlier in the motion than the one
    // already kept.
    btCollisionWorld::objectQuerySingle(self->sweepShape.get(), from, to, &b.object, b.shape.get(),
                                        b.object.getWorldTransform(), result, 0.f);
    return true;
  }
};

/// Collects the bodies of the broadphase leaves a volume touches whose exact bounds it touches.
struct LeafCollector final : btDbvt::ICollide {
  std::vector<Body*>* out = nullptr;
  btVector3 min, max;
  void Process(const btDbvtNode* leaf) override {
    Body* b = bodyOf(static_cast<const btBroadphaseProxy*>(leaf->data));
    if (overlaps(b->aabbMin, b->aabbMax, min, max)) out->push_back(b);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The Bullet world and its bodies

PhysicsWorld::Impl::Impl(World& w)
    : owner(w), dispatcher(&config), broadphase(&pairCache), world(&dispatcher, &broadphase, &config) {
  // Moving a proxy must not look for new pairs: nothing here reads the broadphase's pair list.
  broadphase.m_deferedcollide = true;
}

PhysicsWorld::Impl::~Impl() {
  // The Bullet world holds plain pointers to the objects inside the bodies, so they are taken out
  // while both sides still exist.
  for (auto& b : bodies) world.removeCollisionObject(&b->object);
}

void PhysicsWorld::Impl::syncAll() {
  // When no transform of the world changed since the last walk, nothing can have moved. Otherwise
  // one read of a change counter per collider finds the ones that did.
  const std::uint64_t changes = owner.transformChanges();
  if (changes != syncedTransformChanges) {
    syncedTransformChanges = changes;
    for (auto& e : sync) {
      const std::uint64_t count = e.transform->changeCount();
      if (count != e.seen) {
        e.seen = count;
        updatePose(*e.body);
      }
    }
  }
  // Bodies inserted one by one (a scene load) leave the tree unbalanced; rebuild it once.
  if (insertsSinceOptimize >= 16 && insertsSinceOptimize * 8 >= bodies.size()) {
    // Top-down down to small groups: Bullet's default builds groups of up to 128 leaves bottom-up,
    // which costs cubic time in the group size.
    for (btDbvt& set : broadphase.m_sets) set.optimizeTopDown(8);
    // The count condition spreads the cost of rebuilding: with up to 128 bodies 16 inserts are
    // enough, with 200 bodies it takes 25.
    insertsSinceOptimize = 0;
  }
}

// Recomputes dimensions, shape, placement and bounds of one body from its collider and transform.
// The Bullet shape is replaced only when the scaled dimensions differ; a plain move just updates
// the placement and the bounds.
void PhysicsWorld::Impl::updatePose(Body& b) {
  ++b.poseVersion;
  const ColliderShape s = b.collider->shape();
  const Transform& t = *b.transform;
  const Vector3 raw = t.lossyScale();
  // A mirrored object has a negative scale; its collider keeps a positive size, so -2 acts like 2.
  const Vector3 sc{std::fabs(raw.x), std::fabs(raw.y), std::fabs(raw.z)};
  ShapeDims d;
  d.kind = s.kind;
  btQuaternion rotation = toBt(t.rotation());
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      d.hx = std::max(kMinExtent, std::fabs(s.size.x) * sc.x * 0.5f);
      d.hy = std::max(kMinExtent, std::fabs(s.size.y) * sc.y * 0.5f);
      d.hz = std::max(kMinExtent, std::fabs(s.size.z) * sc.z * 0.5f);
      break;
    case ColliderShape::Kind::Sphere:
      // A sphere cannot be stretched, so the largest of the three scales sets its radius. Scales
      // of 1, 3 and 2 turn a radius of 0.5 into 1.5.
      d.radius = std::max(kMinExtent, std::fabs(s.radius) * max3(sc.x, sc.y, sc.z));
      break;
    case ColliderShape::Kind::Capsule: {
      d.axis = std::clamp(s.axis, 0, 2);
      const float along = d.axis == 0 ? sc.x : d.axis == 1 ? sc.y : sc.z;
      const float across = d.axis == 0 ? std::max(sc.y, sc.z) : d.axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
      d.radius = std::max(kMinExtent, std::fabs(s.radius) * across);
      // height includes both round ends, so the radius is taken off each half: height 2 and radius
      // 0.5 leave a half segment of 0.5. A height below the diameter gives 0, which makes the
      // capsule a sphere.
      d.halfSegment = std::max(0.f, std::fabs(s.height) * along * 0.5f - d.radius);
      break;
    }
    case ColliderShape::Kind::Character:
      d.radius = std::max(kMinExtent, std::fabs(s.radius) * std::max(sc.x, sc.z));
      d.halfSegment = std::max(0.f, std::fabs(s.height) * sc.y * 0.5f - d.radius);
      d.skin = std::max(kMinExtent, s.skinWidth);
      rotation = btQuaternion::getIdentity();  // a character stands upright whatever its rotation
      break;
  }
  if (!b.shape || !(d == b.dims)) {
    std::unique_ptr<btConvexShape> shape;
    std::unique_ptr<btCapsuleShape> sweep;
    switch (d.kind) {
      case ColliderShape::Kind::Box:
        shape = std::make_unique<btBoxShape>(btVector3(d.hx, d.hy, d.hz));
        break;
      case ColliderShape::Kind::Sphere:
        shape = std::make_unique<btSphereShape>(d.radius);
        break;
      case ColliderShape::Kind::Capsule:
        if (d.axis == 0) shape = std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfSegment);
        else if (d.axis == 1) shape = std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
        else shape = std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfSegment);
        break;
      case ColliderShape::Kind::Character:
        shape = std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
        // Only the radius grows by the skin, which pushes the surface out by the same amount in
        // every direction, the ends included. Sweeps cast this shape, while overlap tests and ray
        // casts use the ungrown one.
        sweep = std::make_unique<btCapsuleShape>(d.radius + d.skin, 2 * d.halfSegment);
        break;
    }
    // The object is pointed at the new shape before the assignment below frees the old one; the
    // other way round it would briefly refer to deleted memory.
    b.object.setCollisionShape(shape.get());
    b.shape = std::move(shape);
    b.sweepShape = std::move(sweep);
    b.dims = d;
  }
  // The centre goes through the whole transform, scale and rotation included, even for a
  // character. Turning a character with an offset centre therefore moves its capsule without
  // tilting it.
  b.object.setWorldTransform(btTransform(rotation, toBt(t.transformPoint(s.center))));
  b.shape->getAabb(b.object.getWorldTransform(), b.aabbMin, b.aabbMax);
  // Queries check the exact bounds themselves; the broadphase gets bounds grown by a slack and
  // is only told again when the exact ones leave them, so a moving collider rarely touches the tree.
  if (b.object.getBroadphaseHandle() &&
      !(b.fatMin.x() <= b.aabbMin.x() && b.fatMin.y() <= b.aabbMin.y() && b.fatMin.z() <= b.aabbMin.z() &&
        b.fatMax.x() >= b.aabbMax.x() && b.fatMax.y() >= b.aabbMax.y() && b.fatMax.z() >= b.aabbMax.z())) {
    // A collider creeping 0.1 units per step in one direction leaves its grown box, and reaches
    // the tree, only about every fifth step.
    const btVector3 slack(kBroadphaseSlack, kBroadphaseSlack, kBroadphaseSlack);
    b.fatMin = b.aabbMin - slack;
    b.fatMax = b.aabbMax + slack;
    broadphase.setAabb(b.object.getBroadphaseHandle(), b.fatMin, b.fatMax, &dispatcher);
  }
}

// Appends the bodies whose exact bounds touch the box, without clearing out first; the caller does
// that. The broadphase keeps its leaves in more than one tree, so each tree with a root is
// searched. The member nodeStack is reused to avoid an allocation per query.
void PhysicsWorld::Impl::query(const btVector3& min, const btVector3& max, std::vector<Body*>& out) {
  const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
  LeafCollector collector;
  collector.out = &out;
  collector.min = min;
  collector.max = max;
  for (btDbvt& set : broadphase.m_sets) {
    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, nodeStack, collector);
  }
}

// Casts the character's skin-grown capsule from one centre to another and returns the earliest hit
// with a solid body, its fraction measured along delta. Motions shorter than a millionth of a unit
// have no usable direction and return no hit.
SweepHit PhysicsWorld::Impl::sweep(const Body& self, const btVector3& from, const btVector3& delta) {
  SweepQuery q;
  if (delta.length2() < btScalar(1e-12)) return q.result.hit;
  q.self = &self;
  q.from = btTransform(btQuaternion::getIdentity(), from);
  q.to = btTransform(btQuaternion::getIdentity(), from + delta);
  // The grown capsule stands upright: its bounds around the centre.
  const btScalar r = self.dims.radius + self.dims.skin;
  const btVector3 half(r, r + self.dims.halfSegment, r);
  // The swept box covers the capsule at both ends of the motion: the start fills it here, and the
  // setMin and setMax calls below widen it by the end.
  q.sweptMin = from - half;
  q.sweptMax = from + half;
  q.sweptMin.setMin(from + delta - half);
  q.sweptMax.setMax(from + delta + half);
  const btVector3 dir = delta.normalized();
  for (int i = 0; i < 3; ++i) {
    q.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
    q.m_signs[i] = q.m_rayDirectionInverse[i] < 0;
  }
  q.m_lambda_max = dir.dot(delta);
  // The tree is walked with a line through the centre, so the capsule's half extents are passed
  // along to widen the test; without them bodies that only the capsule's side touches would be
  // missed.
  broadphase.rayTest(from, from + delta, q, -half, half);
  if (q.result.hit.hit) q.result.hit.normal.safeNormalize();
  return q.result.hit;
}

// Binary search by trigger serial, then other serial. The returned pointer refers into the pair
// vector, so it must not be kept across a hook, which can erase pairs.
Pair* PhysicsWorld::Impl::findPair(std::uint64_t triggerSerial, std::uint64_t otherSerial) {
  Pair key;
  key.triggerSerial = triggerSerial;
  key.otherSerial = otherSerial;
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
  if (it == pairs.end() || it->triggerSerial != triggerSerial || it->otherSerial != otherSerial) return nullptr;
  return &*it;
}

// Calls the hook on the components of the trigger's object first, then on those of the other
// object, each side receiving the opposite collider. alive is asked before every component; once
// it says no, the rest of both sides is skipped.
template <class Alive>
void PhysicsWorld::Impl::deliver(ReportKind kind, Collider& trigger, Collider& other, Alive alive) {
  auto callAll = [&](SceneObject& target, Collider& argument) {
    // Snapshot: a hook may add or remove components.
    std::vector<Ref<Component>> comps;
    comps.reserve(target.components().size());
    for (const auto& c : target.components()) comps.emplace_back(c.get());
    for (auto& r : comps) {
      if (!alive()) return false;
      // Each component is looked up and checked again right before its call, because an earlier
      // hook of this same delivery may have destroyed or disabled it.
      Component* c = r.get();
      if (!c || !c->isActiveAndEnabled() || !c->object().activeInHierarchy()) continue;
      ActingAs acting(owner.actingTop(), *c);
      switch (kind) {
        case ReportKind::Enter: c->onTriggerEnter(argument); break;
        case ReportKind::Stay: c->onTriggerStay(argument); break;
        case ReportKind::Exit: c->onTriggerExit(argument); break;
      }
    }
    return true;
  };
  if (callAll(trigger.object(), other)) callAll(other.object(), trigger);
}

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world), impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() {
  for (auto& b : impl_->bodies) {
    // Clears the back pointers, since the bodies they point to are freed along with impl_.
    b->collider->body_ = nullptr;
    b->collider->physics_ = nullptr;
  }
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->bodies.size(); }

void PhysicsWorld::addCollider(Collider& c) {
  if (c.body_) return;
  Impl& I = *impl_;
  auto owned = std::make_unique<Body>();
  Body& b = *owned;
  b.collider = &c;
  b.transform = &c.transform();
  b.character = c.shape().kind == ColliderShape::Kind::Character;
  // The serial is given out once and kept when the collider is removed and added again, so its
  // place in the report order stays that of its first registration.
  if (c.serial_ == 0) c.serial_ = I.nextSerial++;
  b.serial = c.serial_;
  b.object.setUserPointer(&b);
  I.updatePose(b);
  I.world.addCollisionObject(&b.object);
  // Static colliders go in with their exact bounds; the slack is added once one moves.
  b.fatMin = b.aabbMin;
  b.fatMax = b.aabbMax;
  // Replaces the bounds that Bullet worked out itself when the object was added, so that the tree
  // and fatMin and fatMax agree from the start. updatePose could not do this above, as the body
  // had no broadphase handle yet.
  I.broadphase.setAabb(b.object.getBroadphaseHandle(), b.fatMin, b.fatMax, &I.dispatcher);
  b.index = I.bodies.size();
  I.sync.push_back({b.transform, b.transform->changeCount(), &b});
  I.bodies.push_back(std::move(owned));
  ++I.insertsSinceOptimize;
  c.body_ = &b;
  c.physics_ = this;
}

// Takes the collider out and then sends the exits its pairs are owed. All bookkeeping is finished
// and body_ is null before the first hook runs, so a hook finds a consistent world.
void PhysicsWorld::removeCollider(Collider& c) {
  Impl& I = *impl_;
  Body* b = c.body_;
  if (!b) return;
  // End its trigger pairs first, so that no hook run by the exits sees them.
  std::vector<Pair> ended;
  std::erase_if(I.pairs, [&](const Pair& p) {
    if (p.trigger != &c && p.other != &c) return false;
    // A pair whose enter has not been delivered yet is dropped silently, so nobody receives an
    // exit without an enter before it.
    if (p.entered) ended.push_back(p);
    return true;
  });
  I.world.removeCollisionObject(&b->object);
  const std::size_t i = b->index;
  // The last body moves into the gap, which keeps removal at constant cost. bodies and sync must
  // be changed alike, and the moved body needs its new index, because markGeometryChanged finds
  // its sync entry through it.
  if (i + 1 != I.bodies.size()) {
    I.bodies[i] = std::move(I.bodies.back());
    I.sync[i] = I.sync.back();
    I.bodies[i]->index = i;
  }
  I.bodies.pop_back();
  I.sync.pop_back();
  c.body_ = nullptr;
  if (world().tearingDown()) return;
  for (const Pair& p : ended) I.deliver(ReportKind::Exit, *p.trigger, *p.other, [] { return true; });
}

void PhysicsWorld::markGeometryChanged(Collider& c) {
  if (!c.body_) return;
  auto& e = impl_->sync[c.body_->index];
  e.seen = e.transform->changeCount() - 1;  // differs from the count, so the next sync rebuilds it
  // A geometry change moves no transform, so the world-wide count may still match and syncAll
  // would skip its walk; this value forces it. The work itself waits for the next sync, so several
  // changes in a row cost one update.
  impl_->syncedTransformChanges = ~std::uint64_t{0};
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                                TriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  // Written as a negated comparison so that a NaN distance is rejected too.
  if (dir == Vector3::zero() || !(maxDistance > 0)) return std::nullopt;
  const float length = std::min(maxDistance, kMaxQueryDistance);
  Impl& I = *impl_;
  I.syncAll();
  RayQuery q(toBt(origin), toBt(dir), length);
  q.mask = mask;
  q.triggers = triggers == TriggerInteraction::Collide || (triggers == TriggerInteraction::UseGlobal && queriesHitTriggers);
  I.broadphase.rayTest(q.from, q.from + q.dir * length, q);
  if (!q.hit) return std::nullopt;
  RaycastHit hit;
  hit.distance = q.distance;
  hit.point = origin + dir * q.distance;
  hit.normal = fromBt(q.normal);
  hit.collider = q.hit->collider;
  return hit;
}

std::optional<RaycastHit> raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                  TriggerInteraction triggers) {
  return world.system<PhysicsWorld>().raycast(origin, direction, maxDistance, mask, triggers);
}

SceneObject& RaycastHit::object() const { return collider->object(); }
Transform& RaycastHit::transform() const { return collider->transform(); }

// ---------------------------------------------------------------------------------------------
// Triggers

void PhysicsWorld::physicsStep(float /*dt*/) {
  Impl& I = *impl_;
  I.syncAll();

  // Every overlap of a trigger with a solid collider on another object, in key order.
  I.found.clear();
  for (const auto& owned : I.bodies) {
    const Body& t = *owned;
    // Only triggers start a search, and only solid bodies are accepted as partners, so each pair
    // is found once, from the trigger's side.
    if (!t.trigger()) continue;
    I.candidates.clear();
    I.query(t.aabbMin, t.aabbMax, I.candidates);
    for (Body* o : I.candidates) {
      if (o == &t || !o->solid() || &o->collider->object() == &t.collider->object()) continue;
      // The exact test is the costly part; a pair where neither body moved keeps last step's answer.
      const std::uint64_t key = t.serial * 0x9E3779B97F4A7C15ull ^ o->serial;
      bool overlapping;
      auto memo = I.overlapMemo.find(key);
      // Two pairs can produce the same key, so the stored serials are compared as well. When keys
      // clash, one entry overwrites the other, which costs an extra exact test in the next step.
      if (memo != I.overlapMemo.end() && memo->second.triggerSerial == t.serial && memo->second.otherSerial == o->serial &&
          memo->second.triggerVersion == t.poseVersion && memo->second.otherVersion == o->poseVersion) {
        overlapping = memo->second.overlapping;
      } else {
        const Proximity p = physics_detail::proximity(*t.shape, t.object.getWorldTransform(), *o->shape,
                                                      o->object.getWorldTransform(), 0.f);
        // Bodies that exactly touch have distance 0 and do not count as overlapping.
        overlapping = p.valid && p.distance < 0;
      }
      I.overlapMemoNext[key] = {t.serial, o->serial, t.poseVersion, o->poseVersion, overlapping};
      if (overlapping) I.found.push_back({t.serial, o->serial, t.collider, o->collider, false});
    }
  }
  // Only the pairs examined in this step are carried over, so answers for bodies that have drifted
  // apart or gone do not pile up.
  I.overlapMemo.swap(I.overlapMemoNext);
  I.overlapMemoNext.clear();
  // Needed because bodies is not in serial order: removeCollider fills gaps from the end, and the
  // tree returns candidates in its own order.
  std::sort(I.found.begin(), I.found.end());

  // Merge with the pairs of the last step: exits, enters, stays.
  I.merged.clear();
  I.reports.clear();
  std::size_t exits = 0;
  auto& old = I.pairs;
  std::size_t i = 0, j = 0;
  // Walks both sorted lists side by side. With old pairs (1,5) and (1,7) and found pairs (1,7) and
  // (2,5), it yields an exit for (1,5), a stay for (1,7) and an enter for (2,5); the partition
  // below then puts the enter ahead of the stay.
  while (i < old.size() || j < I.found.size()) {
    if (j == I.found.size() || (i < old.size() && old[i] < I.found[j])) {
      // Exits are inserted behind the earlier exits at the front, which keeps them in key order
      // and ahead of everything else.
      I.reports.insert(I.reports.begin() + static_cast<std::ptrdiff_t>(exits++), {ReportKind::Exit, old[i++]});
    } else if (i == old.size() || I.found[j] < old[i]) {
      I.merged.push_back(I.found[j]);
      I.reports.push_back({ReportKind::Enter, I.found[j++]});
    } else {
      // The old entry is kept rather than the found one, because it carries the entered flag that
      // removeCollider reads.
      I.merged.push_back(old[i]);
      I.reports.push_back({ReportKind::Stay, old[i]});
      ++i;
      ++j;
    }
  }
  // Moves enters ahead of stays; the partition must be stable, or the key order within each group
  // would be lost.
  std::stable_partition(I.reports.begin() + static_cast<std::ptrdiff_t>(exits), I.reports.end(),
                        [](const physics_detail::Report& r) { return r.kind == ReportKind::Enter; });
  // The new list has to be in place before any hook runs: findPair looks in it, and a removal
  // during delivery erases from it.
  I.pairs.swap(I.merged);

  // Deliver from the snapshot; hooks may end pairs (disable, deactivate) as it goes.
  for (const physics_detail::Report& r : I.reports) {
    const std::uint64_t ts = r.pair.triggerSerial, os = r.pair.otherSerial;
    if (r.kind == ReportKind::Exit) {
      I.deliver(ReportKind::Exit, *r.pair.trigger, *r.pair.other, [] { return true; });
      continue;
    }
    Pair* p = I.findPair(ts, os);
    if (!p) continue;
    // Set before the hooks run, so that if one of them disables a collider of this pair,
    // removeCollider already knows that an exit is due.
    if (r.kind == ReportKind::Enter) p->entered = true;
    // The serials are captured instead of p, as a hook may shift or erase the pairs. If the pair
    // ends halfway, the remaining components get no further call from this report.
    I.deliver(r.kind, *r.pair.trigger, *r.pair.other, [&I, ts, os] { return I.findPair(ts, os) != nullptr; });
  }
}

}  // namespace jr
