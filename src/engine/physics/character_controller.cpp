#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/codec.h"
#include "engine/physics/internal.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

using physics_detail::Body;
using physics_detail::fromBt;
using physics_detail::Proximity;
using physics_detail::SweepHit;
using physics_detail::toBt;

CharacterController::CharacterController() { center_ = {0.f, 1.f, 0.f}; }

void CharacterController::setHeight(float h) {
  height_ = h;
  geometryChanged();
}

void CharacterController::setRadius(float r) {
  radius_ = r;
  geometryChanged();
}

void CharacterController::setSkinWidth(float s) {
  skinWidth_ = std::max(physics_detail::kMinExtent, s);
  geometryChanged();
}

ColliderShape CharacterController::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Character;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.skinWidth = skinWidth_;
  return s;
}

CollisionFlags CharacterController::move(Vector3 displacement) {
  if (!isActiveAndEnabled()) return CollisionFlags::None;
  return world().system<PhysicsWorld>().moveCharacter(*this, displacement);
}

void CharacterController::reflect(KindBuilder<CharacterController>& k) {
  k.field("center", &CharacterController::center_);
  k.field("height", &CharacterController::height_);
  k.field("radius", &CharacterController::radius_);
  k.field("skinWidth", &CharacterController::skinWidth_);
  k.field("slopeLimit", &CharacterController::slopeLimit);
  k.field("stepOffset", &CharacterController::stepOffset);
}

// ---------------------------------------------------------------------------------------------
// The move: recover from overlaps, then collide and slide, climbing steps on the way.
//
// Sweeps use the capsule grown by the skin width, so the real capsule stops skinWidth short of
// what it runs into. After each hit the capsule is also backed off the surface by a hair, so the
// next sweep starts clear of it and sliding along a floor or a wall is not taken for a new hit.

namespace {

constexpr int kMaxSlides = 5;            // sweeps of the main collide-and-slide
constexpr int kMaxStepSlides = 3;        // sweeps across the top of a step
constexpr int kMaxRecoveries = 4;        // push-out passes for overlaps
constexpr float kContactOffset = 0.002f; // units a hit surface is backed off after a sweep
constexpr float kMinMove = 1e-5f;        // shorter remaining motion is dropped (units)
constexpr float kPenetrationSlop = 1e-4f;// overlaps shallower than this are left alone (units)
constexpr float kFlagBand = 0.005f;      // a touch this far past a cap centre counts as below/above
constexpr float kSupportProbe = 0.02f;   // how far below a risen capsule the ground is looked for

struct Mover {
  PhysicsWorld::Impl& w;
  const Body& self;
  float cosSlope = 0;
  float stepOffset = 0;
  float halfSegment = 0;
  float grownRadius = 0;  // radius + skin
  float skin = 0;
  CollisionFlags flags = CollisionFlags::None;
  bool touchedSteepGround = false;  // a slide hit an upward-facing surface too steep to walk

  float bottomOf(const btVector3& c) const { return c.y() - halfSegment - grownRadius; }
  bool walkable(const btVector3& n) const { return n.y() > 1e-4f && n.y() >= cosSlope; }

  void classify(const btVector3& point, const btVector3& centre) {
    const float dy = point.y() - centre.y();
    if (dy < -halfSegment - kFlagBand) flags |= CollisionFlags::Below;
    else if (dy > halfSegment + kFlagBand) flags |= CollisionFlags::Above;
    else flags |= CollisionFlags::Sides;
  }

  /// Pushes the real capsule out of the deepest overlap, a few times, to skinWidth clear.
  void recover(btVector3& c) {
    const btConvexShape& real = *self.shape;
    for (int pass = 0; pass < kMaxRecoveries; ++pass) {
      const btTransform at(btQuaternion::getIdentity(), c);
      btVector3 min, max;
      real.getAabb(at, min, max);
      w.candidates.clear();
      w.query(min, max, w.candidates);
      Proximity deepest;
      deepest.distance = -kPenetrationSlop;
      for (const Body* o : w.candidates) {
        if (o == &self || !o->solid()) continue;
        const Proximity p = physics_detail::proximity(real, at, *o->shape, o->object.getWorldTransform(), 0.f);
        if (p.valid && p.distance < deepest.distance) deepest = p;
      }
      if (!deepest.valid) return;
      c += deepest.normal * (-deepest.distance + skin);
    }
  }

  /// Collide-and-slide of `remaining` from `c`.
  void slide(btVector3& c, btVector3 remaining) {
    bool havePrevious = false;
    btVector3 previousPlane(0, 0, 0);
    bool stepTried = false;
    for (int i = 0; i < kMaxSlides; ++i) {
      if (remaining.length2() < kMinMove * kMinMove) return;
      const SweepHit hit = w.sweep(self, c, remaining);
      if (!hit.hit) {
        c += remaining;
        return;
      }
      const btVector3 atHit = c + remaining * hit.fraction;
      classify(hit.point, atHit);
      remaining *= 1 - hit.fraction;
      const btVector3& n = hit.normal;
      btVector3 plane = n;
      const bool steep = !walkable(n);
      if (steep && n.y() > 1e-4f) touchedSteepGround = true;
      if (steep) {
        // Too steep to walk: a wall for the horizontal part of the motion.
        const btVector3 wall(n.x(), 0, n.z());
        if (wall.length2() > 1e-8f) plane = wall.normalized();
      }
      // Backed off along the plane it slides on: off a steep surface only sideways, so that
      // pressing against an edge or a steep slope never lifts the capsule.
      c = atHit + plane * kContactOffset;
      if (steep) {
        const btVector3 horizontal(remaining.x(), 0, remaining.z());
        const bool stepCandidate = !stepTried && stepOffset > 0 && remaining.y() <= kMinMove &&
                                   horizontal.length2() > kMinMove * kMinMove &&
                                   hit.point.y() - bottomOf(atHit) <= stepOffset + kPenetrationSlop;
        if (stepCandidate) {
          stepTried = true;
          if (tryStep(c, remaining)) return;
        }
      }
      btScalar into = remaining.dot(plane);
      if (into < 0) remaining -= plane * into;
      if (plane != n) {
        // Still heading into the surface (falling onto a steep slope): slide down along it.
        into = remaining.dot(n);
        if (into < 0) remaining -= n * into;
      }
      if (havePrevious && remaining.dot(previousPlane) < 0) {
        // Wedged between two surfaces: only the crease between them is left.
        btVector3 crease = previousPlane.cross(plane);
        if (crease.length2() < 1e-8f) return;
        crease.normalize();
        remaining = crease * remaining.dot(crease);
      }
      previousPlane = plane;
      havePrevious = true;
    }
  }

  /// Up by the step offset, across, and down again; false (and `c` unchanged) when that does not
  /// put the capsule on walkable ground further along.
  bool tryStep(btVector3& c, const btVector3& remaining) {
    const btVector3 up(0, 1, 0);
    const SweepHit rise = w.sweep(self, c, up * stepOffset);
    const float lift = rise.hit ? std::max(0.f, rise.fraction * stepOffset - kContactOffset) : stepOffset;
    if (lift < 1e-3f) return false;
    const btVector3 lifted = c + up * lift;
    btVector3 p = lifted;
    btVector3 across(remaining.x(), 0, remaining.z());
    for (int i = 0; i < kMaxStepSlides && across.length2() > kMinMove * kMinMove; ++i) {
      const SweepHit h = w.sweep(self, p, across);
      if (!h.hit) {
        p += across;
        break;
      }
      p += across * h.fraction;
      across *= 1 - h.fraction;
      btVector3 wall(h.normal.x(), 0, h.normal.z());
      if (wall.length2() < 1e-8f) break;
      wall.normalize();
      p += wall * kContactOffset;
      const btScalar into = across.dot(wall);
      if (into < 0) across -= wall * into;
    }
    btVector3 progress = p - lifted;
    progress.setY(0);
    if (progress.length2() < 1e-6f) return false;
    const float drop = lift + std::max(0.f, -static_cast<float>(remaining.y()));
    const SweepHit down = w.sweep(self, p, -up * drop);
    if (down.hit) {
      // It must land on walkable ground, or at least not on a steep face rising ahead of it (the
      // rounded cap touching the step's edge beyond is fine).
      const btVector3 ahead(remaining.x(), 0, remaining.z());
      if (!walkable(down.normal) && !(down.normal.y() > 1e-4f && down.normal.dot(ahead) >= 0)) return false;
      p -= up * (drop * down.fraction);
      classify(down.point, p);
      p += down.normal * kContactOffset;
    } else {
      p -= up * drop;
    }
    c = p;
    return true;
  }
};

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

CollisionFlags PhysicsWorld::moveCharacter(CharacterController& cc, Vector3 displacement) {
  Impl& I = *impl_;
  Body* self = cc.body_;
  if (!self) return CollisionFlags::None;
  I.syncAll();
  const btVector3 start = self->object.getWorldTransform().getOrigin();
  Mover m{I, *self};
  m.cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.f, 90.f) * kDeg2Rad);
  m.stepOffset = std::max(0.f, cc.stepOffset);
  m.halfSegment = self->dims.halfSegment;
  m.skin = self->dims.skin;
  m.grownRadius = self->dims.radius + self->dims.skin;
  btVector3 c = start;
  m.recover(c);
  if (finite(displacement)) {
    const btVector3 from = c;
    const btVector3 d = toBt(displacement);
    m.slide(c, d);
    if (d.y() > kMinMove && c.y() > from.y() + kMinMove) {
      // It rose. If it pressed against ground too steep to walk on the way, or ended standing on
      // such ground (it went up along the slope's surface), the move is made again without its
      // upward part, so steep slopes are not climbed.
      bool refuse = m.touchedSteepGround;
      if (!refuse) {
        const SweepHit support = I.sweep(*self, c, btVector3(0, -kSupportProbe, 0));
        refuse = support.hit && support.normal.y() > 1e-4f && !m.walkable(support.normal);
      }
      if (refuse) {
        c = from;
        m.flags = CollisionFlags::None;
        m.slide(c, btVector3(d.x(), 0, d.z()));
      }
    }
  }
  const btVector3 moved = c - start;
  if (moved.length2() > 0) {
    Transform& t = cc.transform();
    t.setPosition(t.position() + fromBt(moved));
    I.updatePose(*self);
    I.sync[self->index].seen = t.changeCount();
  }
  cc.flags_ = m.flags;
  cc.lastMotion_ = fromBt(moved);
  return m.flags;
}

}  // namespace jr
