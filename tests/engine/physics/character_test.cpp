// The capsule character controller: sliding, ramps, steps, slopes, speed, recovery and flags.

#include <cmath>
#include <functional>

#include "physics_fixture.h"

namespace jr::test {
namespace {

using CharacterTest = PhysicsTest;

/// The default capsule: radius 0.5 grown by the skin width, plus the hair a hit backs off.
constexpr float kReach = 0.5f + kSkin;
constexpr float kRestTol = 0.004f;  // how far a resting capsule may sit from its ideal gap

/// A ramp whose top face starts at `foot` on the floor and rises along +x by `degrees`.
struct Ramp {
  BoxCollider* box = nullptr;
  Vector3 normal;  // of the top face
  Vector3 point;   // on the top face
  Vector3 uphill;  // unit, along the top face
  /// Signed distance of a point above the top face's plane.
  float heightAbove(Vector3 p) const { return dot(p - point, normal); }
};

Ramp ramp(PhysicsScene& t, Vector3 foot, float degrees, float length = 30.f) {
  const Quaternion q = Quaternion::angleAxis(degrees, Vector3::forward());
  Ramp r;
  r.uphill = q * Vector3::right();
  r.normal = q * Vector3::up();
  EXPECT_GT(r.uphill.y, 0.f);  // rotating about forward lifts +x
  r.box = &t.box("Ramp", foot + r.uphill * (length * 0.5f) - r.normal * 0.5f, {length, 1, 6});
  r.box->transform().setRotation(q);
  r.point = foot;
  return r;
}

/// A ground probe like the player's, from half the height above the feet straight down, but
/// reaching half a unit below the feet: on a slope the capsule's bottom rests higher above the
/// ground under its centre than twice the skin width.
std::optional<RaycastHit> groundProbe(PhysicsWorld& physics, CharacterController& cc) {
  const float half = cc.height() * 0.5f;
  return physics.raycast(cc.transform().position() + Vector3::up() * half, Vector3::down(), half + 0.5f);
}

/// Centre of the capsule's lower cap (default capsule: half a unit above the feet).
Vector3 lowerCap(CharacterController& cc) { return cc.transform().position() + Vector3{0, 0.5f, 0}; }

TEST_F(CharacterTest, WalkingIntoAWallSlidesAlongIt) {
  for (float degrees : {0.f, 30.f, 60.f, 75.f}) {
    PhysicsScene t;
    t.floor();
    t.box("Wall", {3, 2, 0}, {1, 4, 40});  // face at x = 2.5
    CharacterController& cc = t.character("Player", {0, kSkin, 0});
    const float a = degrees * kDeg2Rad;
    const Vector3 stepMove = Vector3{std::cos(a), 0, std::sin(a)} * 0.1f;
    CollisionFlags flags = CollisionFlags::None;
    float lastZ = 0;
    for (int i = 0; i < 100; ++i) {
      lastZ = cc.transform().position().z;
      flags = cc.move(stepMove);
    }
    const Vector3 p = cc.transform().position();
    EXPECT_NEAR(p.x, 2.5f - kReach, kRestTol) << degrees;
    EXPECT_NEAR(p.y, kSkin, kRestTol) << degrees;
    // Along the wall the motion keeps its whole tangential part.
    EXPECT_NEAR(p.z - lastZ, stepMove.z, 1e-4f) << degrees;
    EXPECT_TRUE(hasFlags(flags, CollisionFlags::Sides)) << degrees;
    EXPECT_FALSE(hasFlags(flags, CollisionFlags::Below)) << degrees;  // no downward part, no ground
  }
}

TEST_F(CharacterTest, WalkingIntoACornerStopsInIt) {
  floor();
  box("WallX", {3, 2, 0}, {1, 4, 40});
  box("WallZ", {0, 2, 3}, {40, 4, 1});
  CharacterController& cc = character("Player", {0, kSkin, 0});
  for (int i = 0; i < 60; ++i) cc.move({0.07f, 0, 0.1f});
  const Vector3 p = cc.transform().position();
  EXPECT_NEAR(p.x, 2.5f - kReach, kRestTol);
  EXPECT_NEAR(p.z, 2.5f - kReach, kRestTol);
  cc.move({0.07f, 0, 0.1f});
  EXPECT_LT(distance(cc.transform().position(), p), 1e-3f);
}

TEST_F(CharacterTest, WalkingARampAlongTheGroundUnderItStaysOnIt) {
  struct Case {
    float degrees;
    float direction;  // +1 uphill, -1 downhill
  };
  const std::vector<Case> cases = {{10, -1}, {20, -1}, {30, -1}, {40, -1}, {10, 1}, {30, 1}, {44, 1}};
  for (const Case& c : cases) {
    PhysicsScene t;
    const Ramp r = ramp(t, {0, 0, 0}, c.degrees);
    // Stand on the ramp, a third of the way up.
    const Vector3 start = r.point + r.uphill * 10.f + r.normal * (kReach + 0.001f) - Vector3{0, 0.5f, 0};
    CharacterController& cc = t.character("Player", start);
    const Vector3 walk{0.1f * c.direction, 0, 0};  // 5 units/s for one 0.02 s step
    float expectedRise = 0;
    for (int i = 0; i < 50; ++i) {
      const auto hit = groundProbe(t.physics(), cc);
      ASSERT_TRUE(hit) << c.degrees << " " << c.direction << " step " << i;
      ASSERT_EQ(hit->object().name(), "Ramp");
      const Vector3 d = projectOnPlane(walk, hit->normal);
      expectedRise += d.y;
      cc.move(d);
      EXPECT_NEAR(r.heightAbove(lowerCap(cc)), kReach, kRestTol) << c.degrees << " " << c.direction << " step " << i;
    }
    EXPECT_NEAR(cc.transform().position().y - start.y, expectedRise, 0.01f) << c.degrees << " " << c.direction;
  }
}

TEST_F(CharacterTest, SlopesSteeperThanTheLimitAreNotClimbed) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case& c : std::vector<Case>{{20, true}, {40, true}, {50, false}, {70, false}}) {
    // Walking along the floor into the foot of the ramp.
    {
      PhysicsScene t;
      t.floor();
      ramp(t, {2, 0, 0}, c.degrees);
      CharacterController& cc = t.character("Player", {0, kSkin, 0});
      for (int i = 0; i < 60; ++i) cc.move({0.1f, 0, 0});
      const Vector3 p = cc.transform().position();
      if (c.climbs) {
        EXPECT_GT(p.x, 3.f) << c.degrees;
        EXPECT_GT(p.y, 0.5f) << c.degrees;
      } else {
        EXPECT_LT(p.x, 2.f) << c.degrees;
        EXPECT_NEAR(p.y, kSkin, kRestTol) << c.degrees;
      }
    }
    // Standing on the slope and moving up along its surface (as the ground probe projects it).
    {
      PhysicsScene t;
      const Ramp r = ramp(t, {0, 0, 0}, c.degrees);
      const Vector3 start = r.point + r.uphill * 5.f + r.normal * (kReach + 0.001f) - Vector3{0, 0.5f, 0};
      CharacterController& cc = t.character("Player", start);
      for (int i = 0; i < 20; ++i) cc.move(r.uphill * 0.1f);
      const float rise = cc.transform().position().y - start.y;
      if (c.climbs) {
        EXPECT_NEAR(rise, 2.f * r.uphill.y, 0.01f) << c.degrees;
      } else {
        EXPECT_LT(rise, 0.005f) << c.degrees;
      }
    }
  }
}

TEST_F(CharacterTest, ClimbsStepsUpToTheStepOffsetOnly) {
  struct Case {
    float height;
    bool climbs;
  };
  for (const Case& c : std::vector<Case>{{0.1f, true}, {0.2f, true}, {0.29f, true}, {0.35f, false}, {0.5f, false}}) {
    PhysicsScene t;
    t.floor();
    t.box("Step", {6.5f, c.height * 0.5f, 0}, {10, c.height, 10});  // its face at x = 1.5
    CharacterController& cc = t.character("Player", {0, kSkin, 0});
    for (int i = 0; i < 40; ++i) cc.move({0.1f, 0, 0});
    const Vector3 p = cc.transform().position();
    if (c.climbs) {
      EXPECT_GT(p.x, 3.8f) << c.height;
      EXPECT_NEAR(p.y, c.height + kSkin, 0.01f) << c.height;
    } else {
      // Held at the edge (the rounded cap reaches past the face), and pushing on does not creep up.
      EXPECT_LT(p.x, 1.5f - 0.4f) << c.height;
      EXPECT_NEAR(p.y, kSkin, kRestTol) << c.height;
      for (int i = 0; i < 200; ++i) cc.move({0.1f, 0, 0});
      EXPECT_LT(distance(cc.transform().position(), p), 1e-3f) << c.height;
    }
  }
}

TEST_F(CharacterTest, HighSpeedMovesDoNotTunnelThroughBoxesThinnerThanTheRadius) {
  struct Case {
    const char* name;
    Vector3 boxCentre, boxSize;
    Vector3 feet;
    Vector3 direction;
    Vector3 expectedFeet;
    CollisionFlags flag;
  };
  const std::vector<Case> cases = {
      {"into a thin wall", {5, 1, 0}, {0.1f, 4, 10}, {0, kSkin, 0}, {1, 0, 0}, {4.95f - kReach, kSkin, 0},
       CollisionFlags::Sides},
      {"down onto a thin floor", {0, -0.05f, 0}, {10, 0.1f, 10}, {0, 10, 0}, {0, -1, 0}, {0, kSkin, 0},
       CollisionFlags::Below},
      {"up into a thin ceiling", {0, 5.05f, 0}, {10, 0.1f, 10}, {0, 0, 0}, {0, 1, 0}, {0, 5 - 2 - kSkin, 0},
       CollisionFlags::Above},
  };
  for (const Case& c : cases) {
    for (float speed : {5.f, 10.f, 20.f}) {
      PhysicsScene t;
      t.box("Thin", c.boxCentre, c.boxSize);
      CharacterController& cc = t.character("Player", c.feet);
      CollisionFlags flags = CollisionFlags::None;
      for (int i = 0; i < 3; ++i) flags = cc.move(c.direction * speed);
      const Vector3 p = cc.transform().position();
      EXPECT_NEAR(p.x, c.expectedFeet.x, kRestTol) << c.name << " at " << speed;
      EXPECT_NEAR(p.y, c.expectedFeet.y, kRestTol) << c.name << " at " << speed;
      EXPECT_NEAR(p.z, c.expectedFeet.z, kRestTol) << c.name << " at " << speed;
      EXPECT_TRUE(hasFlags(flags, c.flag)) << c.name << " at " << speed;
    }
  }
}

TEST_F(CharacterTest, FlagsSayWhereTheCapsuleTouched) {
  struct Case {
    const char* name;
    std::function<void(PhysicsScene&)> build;
    Vector3 feet, displacement;
    CollisionFlags expected;
  };
  const std::vector<Case> cases = {
      {"free", [](PhysicsScene& t) { t.floor(); }, {0, kSkin, 0}, {1, 0, 0}, CollisionFlags::None},
      {"falling onto the floor", [](PhysicsScene& t) { t.floor(); }, {0, 0.5f, 0}, {0, -1, 0}, CollisionFlags::Below},
      {"into a wall", [](PhysicsScene& t) { t.box("Wall", {1.5f, 1, 0}, {1, 4, 4}); }, {0, 1, 0}, {1, 0, 0},
       CollisionFlags::Sides},
      {"up into a ceiling", [](PhysicsScene& t) { t.box("Ceiling", {0, 3, 0}, {10, 1, 10}); }, {0, 0, 0}, {0, 1, 0},
       CollisionFlags::Above},
      {"down along a wall onto the floor",
       [](PhysicsScene& t) {
         t.floor();
         t.box("Wall", {1.2f, 2, 0}, {1, 4, 4});
       },
       {0, 0.3f, 0},
       {0.5f, -0.5f, 0},
       CollisionFlags::Sides | CollisionFlags::Below},
  };
  for (const Case& c : cases) {
    PhysicsScene t;
    c.build(t);
    CharacterController& cc = t.character("Player", c.feet);
    EXPECT_EQ(cc.move(c.displacement), c.expected) << c.name;
    EXPECT_EQ(cc.collisionFlags(), c.expected) << c.name;
    EXPECT_EQ(cc.isGrounded(), hasFlags(c.expected, CollisionFlags::Below)) << c.name;
  }
}

TEST_F(CharacterTest, RecoversFromOverlapsLeftByMovedColliders) {
  struct Case {
    const char* name;
    Vector3 boxCentre, boxSize, movedTo;
    Vector3 expectedFeet;
  };
  const std::vector<Case> cases = {
      // A wall teleported 0.05 into the capsule's side; pushed back until skinWidth clear.
      {"wall pushed into the side", {1.2f, 1, 0}, {1, 4, 4}, {0.95f, 1, 0}, {0.45f - 0.5f - kSkin, 0, 0}},
      // The platform under it raised 0.15, 0.07 into the capsule: lifted to stand on it.
      {"platform raised under it", {0, -0.5f, 0}, {4, 1, 4}, {0, -0.35f, 0}, {0, 0.15f + kSkin, 0}},
  };
  for (const Case& c : cases) {
    PhysicsScene t;
    BoxCollider& b = t.box("Mover", c.boxCentre, c.boxSize);
    CharacterController& cc = t.character("Player", {0, c.name[0] == 'w' ? 0.f : kSkin, 0});
    b.transform().setPosition(c.movedTo);
    cc.move({0, 0, 0});
    const Vector3 p = cc.transform().position();
    EXPECT_NEAR(p.x, c.expectedFeet.x, kRestTol) << c.name;
    EXPECT_NEAR(p.y, c.expectedFeet.y, kRestTol) << c.name;
    EXPECT_NEAR(p.z, c.expectedFeet.z, kRestTol) << c.name;
  }
}

TEST_F(CharacterTest, ATeleportIsHonouredByTheNextMove) {
  floor();
  box("Wall", {5, 1, 0}, {1, 4, 10});  // faces at x = 4.5 and 5.5
  CharacterController& cc = character("Player", {0, kSkin, 0});
  cc.move({1, 0, 0});
  cc.transform().setPosition({8, kSkin, 0});
  cc.move({-5, 0, 0});
  EXPECT_NEAR(cc.transform().position().x, 5.5f + kReach, kRestTol);
  EXPECT_NEAR(cc.lastMotion().x, 5.5f + kReach - 8.f, kRestTol);
}

TEST_F(CharacterTest, ControllersBlockEachOtherButNeverThemselves) {
  floor();
  CharacterController& a = character("A", {0, kSkin, 0});
  CharacterController& b = character("B", {3, kSkin, 0});
  a.move({5, 0, 0});
  EXPECT_NEAR(a.transform().position().x, 3.f - 0.5f - kReach, kRestTol);
  EXPECT_EQ(b.move({1, 0, 0}), CollisionFlags::None);
  EXPECT_NEAR(b.transform().position().x, 4.f, 1e-5f);
}

TEST_F(CharacterTest, ADisabledControllerDoesNotMove) {
  floor();
  CharacterController& cc = character("Player", {0, kSkin, 0});
  cc.setEnabled(false);
  EXPECT_EQ(cc.move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(cc.transform().position(), (Vector3{0, kSkin, 0}));
  cc.setEnabled(true);
  cc.move({1, 0, 0});
  EXPECT_NEAR(cc.transform().position().x, 1.f, 1e-5f);
}

}  // namespace
}  // namespace jr::test
