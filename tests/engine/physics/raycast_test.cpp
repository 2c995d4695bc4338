// Ray casts: closest hits on every shape, triggers, layers, rays from inside, moved colliders.

#include <cmath>
#include <functional>
#include <limits>

#include "physics_fixture.h"

namespace jr::test {
namespace {

using RaycastTest = PhysicsTest;

// Absolute tolerance, used for each component of points and unit normals as well as for distances.
constexpr float kTol = 2e-3f;

// Compares axis by axis rather than by length, so a failure names the axis that is off. The checks
// are non-fatal, so all three axes are reported and the calling loop goes on to its next case.
void expectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what << " " << actual;
  EXPECT_NEAR(actual.y, expected.y, tol) << what << " " << actual;
  EXPECT_NEAR(actual.z, expected.z, tol) << what << " " << actual;
}

// The table stores no distance: it is derived from the origin and the expected point, so a new
// case only needs a point and a normal that agree with its geometry.
TEST_F(RaycastTest, HitsTheClosestSurfaceOfEveryShapeWithPointNormalAndDistance) {
  struct Case {
    const char* name;
    std::function<void(PhysicsScene&)> build;  // builds one object named "Target"
    Vector3 origin, direction;
    Vector3 point, normal;
  };
  // Half chord of the scaled sphere below: its radius is 1 * 2 = 2 and the ray passes 1 beside the
  // centre, so it enters sqrt(4 - 1) before z = 5. The normal is that offset over the radius, (1,
  // 0, -s3) / 2.
  const float s3 = std::sqrt(3.f);
  const std::vector<Case> cases = {
      {"box", [](PhysicsScene& t) { t.box("Target", {0, 0, 5}, {2, 2, 2}); }, {0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, -1}},
      {"box off centre",
       [](PhysicsScene& t) { t.box("Target", {0, 0, 5}, {2, 2, 2}); },
       {0.7f, -0.4f, 0},
       {0, 0, 1},
       {0.7f, -0.4f, 4},
       {0, 0, -1}},
      {"box rotated a quarter turn about z (size 1x4x1 lies along x)",
       [](PhysicsScene& t) {
         auto& b = t.box("Target", {0, 0, 0}, {1, 4, 1});
         // The turn lays the 4-long side along x, from -2 to 2. A cast that ignored the rotation
         // would report x = -0.5 instead.
         b.transform().setEulerAngles({0, 0, 90});
       },
       {-5, 0, 0},
       {1, 0, 0},
       {-2, 0, 0},
       {-1, 0, 0}},
      {"box scaled by the object",
       [](PhysicsScene& t) {
         auto& b = t.box("Target", {0, 10, 0}, {1, 1, 1});
         // Unequal factors show which axis is used: along y the half size is 0.5 * 3 = 1.5, so the
         // underside is at 10 - 1.5 = 8.5.
         b.transform().setLocalScale({2, 3, 4});
       },
       {0, 0, 0},
       {0, 1, 0},
       {0, 8.5f, 0},
       {0, -1, 0}},
      {"box with a centre offset",
       [](PhysicsScene& t) {
         auto& b = t.box("Target", {0, 0, 5}, {2, 2, 2});
         // The offset adds to the object's position: centre at z = 5 + 3 = 8, near face at 7.
         // Without it the hit would be at 4.
         b.setCenter({0, 0, 3});
       },
       {0, 0, 0},
       {0, 0, 1},
       {0, 0, 7},
       {0, 0, -1}},
      {"sphere scaled by its largest axis",
       [](PhysicsScene& t) {
         auto& s = t.sphere("Target", {0, 0, 5}, 1.f);
         // Only y is stretched, yet the radius doubles in the xz plane the ray lies in, since a
         // sphere stays round and takes the largest factor.
         s.transform().setLocalScale({1, 2, 1});
       },
       {1, 0, 0},
       {0, 0, 1},
       {1, 0, 5 - s3},
       {0.5f, 0, -s3 / 2}},
      {"capsule along y, hit on the top cap",
       [](PhysicsScene& t) {
         SceneObject& o = t.world().createObject("Target");
         o.transform().setPosition({0, 0, 5});
         auto* c = o.addComponent<CapsuleCollider>();
         c->setRadius(0.5f);
         // Height counts both caps, so the cap centre is 1.5 - 0.5 = 1 above the middle. The ray
         // at 1.3 passes 0.3 over it and enters sqrt(0.25 - 0.09) = 0.4 before z = 5, with the
         // normal (0, 0.3, -0.4) / 0.5.
         c->setHeight(3.f);
       },
       {0, 1.3f, 0},
       {0, 0, 1},
       {0, 1.3f, 5 - 0.4f},
       {0, 0.6f, -0.8f}},
      {"capsule along x, hit on the side",
       [](PhysicsScene& t) {
         SceneObject& o = t.world().createObject("Target");
         o.transform().setPosition({0, 0, 5});
         auto* c = o.addComponent<CapsuleCollider>();
         c->setHeight(4.f);
         // The straight part runs to 2 - 0.5 = 1.5 along x, so a ray at 1.2 still meets the
         // cylinder and the normal has no x part.
         c->setDirection(0);
       },
       {1.2f, 0, 0},
       {0, 0, 1},
       {1.2f, 0, 4.5f},
       {0, 0, -1}},
      {"capsule along x, hit on the end cap",
       [](PhysicsScene& t) {
         SceneObject& o = t.world().createObject("Target");
         o.transform().setPosition({0, 0, 5});
         auto* c = o.addComponent<CapsuleCollider>();
         c->setHeight(4.f);
         // At x = 1.9 the ray is 0.4 past the cap centre at 1.5, so it enters sqrt(0.25 - 0.16) =
         // 0.3 before z = 5, with the normal (0.4, 0, -0.3) / 0.5.
         c->setDirection(0);
       },
       {1.9f, 0, 0},
       {0, 0, 1},
       {1.9f, 0, 4.7f},
       {0.8f, 0, -0.6f}},
      {"capsule along z, hit on the tip",
       [](PhysicsScene& t) {
         SceneObject& o = t.world().createObject("Target");
         o.transform().setPosition({0, 0, 5});
         // Radius and height stay at their defaults. The expected hit at z = 4 is half of a height
         // of 2 in front of the centre, where the round side would only give 4.5.
         o.addComponent<CapsuleCollider>()->setDirection(2);
       },
       {0, 0, 0},
       {0, 0, 1},
       {0, 0, 4},
       {0, 0, -1}},
      {"child of a scaled parent",
       [](PhysicsScene& t) {
         SceneObject& parent = t.world().createObject("Parent");
         parent.transform().setPosition({0, 0, 10});
         parent.transform().setLocalScale({2, 2, 2});
         SceneObject& child = t.world().createObject("Target", &parent.transform());
         // The parent's scale applies to the offset too: the child lands at z = 10 + 2 * -2 = 6.
         child.transform().setLocalPosition({0, 0, -2});
         child.transform().setLocalScale({1, 1, 1});  // made keeping its world scale of 1
         // A unit box doubled by the parent reaches 1 to each side of z = 6, which puts the near
         // face at 5.
         child.addComponent<BoxCollider>();
       },
       {0, 0, 0},
       {0, 0, 1},
       {0, 0, 5},
       {0, 0, -1}},
      {"character controller capsule, from the side",
       [](PhysicsScene& t) { t.character("Target", {0, 0, 5}); },
       {0, 1, 0},
       {0, 0, 1},
       {0, 1, 4.5f},
       {0, 0, -1}},
  };
  for (const Case& c : cases) {
    // A scene of its own for each case, since every case builds its target on or near the same
    // rays and would otherwise be hidden by earlier ones.
    PhysicsScene t;
    c.build(t);
    // The factor of 3 makes the distance check below meaningful: a cast that measured in multiples
    // of the given direction would report 4 / 3 for the first case instead of 4.
    const auto hit = t.physics().raycast(c.origin, c.direction * 3.f, 100.f);  // direction is normalised
    ASSERT_TRUE(hit) << c.name;
    ASSERT_TRUE(hit->collider) << c.name;
    EXPECT_EQ(hit->object().name(), "Target") << c.name;
    // Addresses are compared, so the hit must lead to the very same transform and not to an equal
    // copy.
    EXPECT_EQ(&hit->transform(), &hit->collider->transform()) << c.name;
    expectNear(hit->point, c.point, kTol, c.name);
    expectNear(hit->normal, c.normal, kTol, c.name);
    EXPECT_NEAR(hit->distance, distance(c.origin, c.point), kTol) << c.name;
  }
}

// The far box is created first, so a cast that returned the first collider it came across would be
// likely to show up here.
TEST_F(RaycastTest, TheNearerOfTwoCollidersWinsAndTheLengthLimitsTheRay) {
  box("Far", {0, 0, 9}, {2, 2, 2});
  box("Near", {0, 0, 5}, {2, 2, 2});
  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object().name(), "Near");
  // The near face is at z = 4, so the two lengths bracket it: 3.9 ends just short and 4.1 just
  // reaches it.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 3.9f));
  EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 4.1f));
  // Looking the other way, or along a line that passes beside both: nothing.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, -1}, 100.f));
  EXPECT_FALSE(physics().raycast({3, 0, 0}, {0, 0, 1}, 100.f));
}

// The box's face is 4 away along +x, so the rays fail because of their direction or length and not
// for want of a target. NaN needs its own case because every ordered comparison with it is false,
// so a plain test for length <= 0 would let it through.
TEST_F(RaycastTest, DegenerateRaysHitNothing) {
  box("Box", {0, 0, 0}, {2, 2, 2});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vector3 direction;
    float length;
  };
  for (const Case& c : std::vector<Case>{{{0, 0, 0}, 10.f}, {{1, 0, 0}, 0.f}, {{1, 0, 0}, -5.f}, {{1, 0, 0}, nan}}) {
    EXPECT_FALSE(physics().raycast({-5, 0, 0}, c.direction, c.length)) << c.direction << " " << c.length;
  }
  // An infinite length is cut to the longest query, and still hits.
  EXPECT_TRUE(physics().raycast({-5, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::infinity()));
}

TEST_F(RaycastTest, TriggersAreLeftOutUnlessTheSettingOrTheQueryAsksForThem) {
  box("Trigger", {0, 0, 3}, {2, 2, 2}, true);
  box("Solid", {0, 0, 8}, {2, 2, 2});
  struct Case {
    bool global;
    TriggerInteraction interaction;
    const char* expected;
  };
  // Both boxes lie on the ray with the trigger in front, so the name that is hit tells whether
  // triggers counted. Collide and Ignore are each tried against the global value that would give
  // the opposite answer.
  const std::vector<Case> cases = {
      {false, TriggerInteraction::UseGlobal, "Solid"}, {true, TriggerInteraction::UseGlobal, "Trigger"},
      {false, TriggerInteraction::Collide, "Trigger"}, {true, TriggerInteraction::Ignore, "Solid"},
      {true, TriggerInteraction::Collide, "Trigger"},  {false, TriggerInteraction::Ignore, "Solid"},
  };
  for (const Case& c : cases) {
    // All cases share the fixture's world, so the setting has to be written every time or the
    // previous case's value would carry over.
    physics().queriesHitTriggers = c.global;
    const auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f, kDefaultRaycastLayers, c.interaction);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), c.expected) << c.global << " " << static_cast<int>(c.interaction);
  }
}

// The zone fills y from 0 to 1. Stopping at it would give a distance of 2, while the floor's top
// is 3 below the origin.
TEST_F(RaycastTest, GroundRayFallsThroughADeathZoneOntoWhatLiesBelow) {
  floor();
  box("DeathZone", {0, 0.5f, 0}, {4, 1, 4}, true);
  const auto hit = physics().raycast({0, 3, 0}, {0, -1, 0}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object().name(), "Floor");
  EXPECT_NEAR(hit->distance, 3.f, kTol);
}

// The boxes stand in depth order, so each expected name is the nearest box whose layer is in the
// mask. An empty mask, or one naming a layer without colliders, sees nothing.
TEST_F(RaycastTest, LayerMasksChooseWhatARaySees) {
  box("OnIgnoreRaycast", {0, 0, 3}, {2, 2, 2}).object().setLayer(kIgnoreRaycastLayer);
  box("OnLayer5", {0, 0, 6}, {2, 2, 2}).object().setLayer(5);
  box("OnLayer0", {0, 0, 9}, {2, 2, 2});
  struct Case {
    LayerMask mask;
    const char* expected;  // nullptr: no hit
  };
  const std::vector<Case> cases = {
      {kDefaultRaycastLayers, "OnLayer5"},
      {kAllLayers, "OnIgnoreRaycast"},
      {layerMask(0), "OnLayer0"},
      {layerMask(kIgnoreRaycastLayer), "OnIgnoreRaycast"},
      {layerMask(7), nullptr},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    const auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f, c.mask);
    // The missing case must leave the loop body here, because the checks below dereference the
    // hit.
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.mask;
      continue;
    }
    ASSERT_TRUE(hit) << c.mask;
    EXPECT_EQ(hit->object().name(), c.expected) << c.mask;
  }
}

TEST_F(RaycastTest, ARayFromInsideTheCapsuleDownHitsTheFloorNotTheCapsule) {
  floor();
  CharacterController& cc = character("Player", {0, kSkin, 0});
  // The player's ground probe: from half the height above the feet, down by half the height plus
  // twice the skin width.
  const Vector3 origin = cc.transform().position() + Vector3::up() * (cc.height() * 0.5f);
  // With height 2 and skin 0.08 the origin is at y = 1.08 and the ray is 1.16 long, so it reaches
  // the floor with 0.08 to spare.
  const auto hit = physics().raycast(origin, Vector3::down(), cc.height() * 0.5f + 2 * cc.skinWidth());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object().name(), "Floor");
  expectNear(hit->point, {0, 0, 0}, kTol, "ground point");
  expectNear(hit->normal, Vector3::up(), kTol, "ground normal");
  // From outside, the same capsule is hit like any collider.
  const auto fromAbove = physics().raycast({0, 5, 0}, Vector3::down(), 10.f);
  ASSERT_TRUE(fromAbove);
  EXPECT_EQ(fromAbove->object().name(), "Player");
  EXPECT_NEAR(fromAbove->point.y, 2.f + kSkin, kTol);
}

// The start at z = 0.5 is inside both the box and the ball. Neither their entry nor their exit
// surfaces, at z = 1 and z = 2, may count, which leaves the face at z = 5, 4.5 away.
TEST_F(RaycastTest, ARayStartingInsideAnyColliderPassesOutThroughIt) {
  box("Around", {0, 0, 0}, {4, 4, 4});
  sphere("Ball", {0, 0, 0}, 1.f);
  box("Beyond", {0, 0, 6}, {2, 2, 2});
  const auto hit = physics().raycast({0, 0, 0.5f}, {0, 0, 1}, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object().name(), "Beyond");
  EXPECT_NEAR(hit->distance, 4.5f, kTol);
}

// No step runs between the change and the second ray, so the query itself has to see the new pose
// or shape.
TEST_F(RaycastTest, CollidersMovedThroughTheirTransformAreHitAtTheNewPlaceByTheNextRay) {
  // Each case starts with a box that the ray from the origin along +z misses, then changes it.
  struct Case {
    const char* name;
    std::function<void(BoxCollider&)> change;
    float distance;  // of the hit afterwards
  };
  // Changes that stay at z = 5 must hit the face at 5 - 0.5 = 4.5. Rotating, scaling and resizing
  // make the box 8 long in x around x = 3, so it spans -1 to 7 and crosses the ray at x = 0.
  const std::vector<Case> cases = {
      {"teleported", [](BoxCollider& b) { b.transform().setPosition({0, 0, 7}); }, 6.5f},
      {"translated a bit", [](BoxCollider& b) { b.transform().translate({-3, 0, 0}); }, 4.5f},
      {"rotated into the ray", [](BoxCollider& b) { b.transform().setEulerAngles({0, 90, 0}); }, 4.5f},
      {"scaled into the ray", [](BoxCollider& b) { b.transform().setLocalScale({8, 1, 1}); }, 4.5f},
      {"resized", [](BoxCollider& b) { b.setSize({8, 1, 1}); }, 4.5f},
      {"centre moved", [](BoxCollider& b) { b.setCenter({-3, 0, 0}); }, 4.5f},
      {"carried by its parent",
       [](BoxCollider& b) {
         SceneObject& parent = b.world().createObject("Platform");
         b.transform().setParent(&parent.transform());
         parent.transform().translate({-3, 0, 0});
       },
       4.5f},
  };
  for (const Case& c : cases) {
    PhysicsScene t;
    // A thin box lying across x, beside the ray: x from 2.5 to 3.5 (size 1) or, rotated or
    // scaled, long enough along x to reach the ray.
    BoxCollider& b = t.box("Platform", {3, 0, 5}, {1, 1, 1});
    // The long side starts out along z, still beside the ray, and the quarter turn about y swings
    // it across x. It is set before the first ray so that the rotation alone is what changes the
    // answer.
    if (std::string(c.name) == "rotated into the ray") b.setSize({1, 1, 8});
    // Runs a frame with the box at its old place, so the second ray is tested against a collider
    // the world already knew and not one it meets for the first time.
    t.step();
    ASSERT_FALSE(t.physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f)) << c.name;
    c.change(b);
    const auto hit = t.physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f);
    ASSERT_TRUE(hit) << c.name;
    // Checked by address because the parent case creates a second object that is also named
    // "Platform".
    EXPECT_EQ(hit->collider.get(), &b) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, kTol) << c.name;
  }
}

TEST_F(RaycastTest, DisabledDeactivatedAndDestroyedCollidersAreNotHit) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider&)> remove;
    std::function<void(BoxCollider&)> restore;  // empty: cannot come back
  };
  const std::vector<Case> cases = {
      {"component disabled", [](BoxCollider& b) { b.setEnabled(false); }, [](BoxCollider& b) { b.setEnabled(true); }},
      {"object deactivated", [](BoxCollider& b) { b.object().setActive(false); },
       [](BoxCollider& b) { b.object().setActive(true); }},
      {"component destroyed", [](BoxCollider& b) { b.world().destroy(b); }, {}},
      {"object destroyed", [](BoxCollider& b) { b.world().destroy(b.object()); }, {}},
  };
  for (const Case& c : cases) {
    PhysicsScene t;
    BoxCollider& b = t.box("Wall", {0, 0, 5}, {2, 2, 2});
    // Kept past the removal on purpose: the last check looks at what its collider handle reads
    // once the collider is destroyed.
    auto hit = t.physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f);
    ASSERT_TRUE(hit) << c.name;
    c.remove(b);
    t.step();  // destruction takes effect at the end of the frame
    EXPECT_FALSE(t.physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f)) << c.name;
    // Disabled and deactivated colliders must leave the count as well, not just be skipped by
    // rays.
    EXPECT_EQ(t.physics().colliderCount(), 0u) << c.name;
    // An empty std::function tests false. In those cases the collider has been destroyed, so b
    // must not be used from here on.
    if (c.restore) {
      c.restore(b);
      // No step comes first: a restored collider has to be hit by the very next ray.
      EXPECT_TRUE(t.physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f)) << c.name;
    } else {
      // A hit kept from before reads as empty once its collider is gone.
      EXPECT_FALSE(hit->collider) << c.name;
    }
  }
}

TEST_F(RaycastTest, SceneFilesGiveCollidersTheirShapeAndFlags) {
  TempDir dir;
  const auto file = dir.write("scenes/fields.json", R"({"objects": [
    {"name": "Zone", "tag": "Goods", "position": [0, 0, 5],
     "components": [{"kind": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1, 0], "size": [2, 4, 2]}}]},
    {"name": "Ball", "position": [0, 0, 20], "components": [{"kind": "SphereCollider", "fields": {"radius": 1.5}}]},
    {"name": "Pill", "position": [0, 0, 40],
     "components": [{"kind": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2}}]},
    {"name": "Hero", "position": [0, 0, 60],
     "components": [{"kind": "CharacterController", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.4,
                      "skinWidth": 0.05, "slopeLimit": 30, "stepOffset": 0.2}}]}
  ]})");
  ASSERT_TRUE(world().loadSceneFile(file, "fields"));
  step();
  // The zone is a trigger, so it has to be asked for. It spans z from 4 to 6, and y from -1 to 3
  // because of its centre offset.
  const auto zone = physics().raycast({0, 0, 0}, {0, 0, 1}, 100.f, kAllLayers, TriggerInteraction::Collide);
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->collider->tag(), "Goods");
  EXPECT_TRUE(zone->collider->isTrigger);
  EXPECT_NEAR(zone->distance, 4.f, kTol);
  // The length of 10 keeps this ray from reaching the objects further along z, so a hit could only
  // come from the zone.
  EXPECT_FALSE(physics().raycast({0, 3.5f, 0}, {0, 0, 1}, 10.f, kAllLayers, TriggerInteraction::Collide));  // above the box
  // Each origin lies beyond the previous objects, so each ray tests one shape. The ball's surface
  // is at 20 - 1.5 = 18.5, and the capsule's tip, half its height before z = 40, is at 38.5.
  EXPECT_NEAR(physics().raycast({0, 0, 10}, {0, 0, 1}, 100.f)->distance, 8.5f, kTol);   // ball
  EXPECT_NEAR(physics().raycast({0, 0, 30}, {0, 0, 1}, 100.f)->distance, 8.5f, kTol);   // capsule along z
  // 0.3 is just outside the radius of 0.25, and the ray ends at z = 50, before the hero.
  EXPECT_FALSE(physics().raycast({0, 0.3f, 30}, {0, 0, 1}, 20.f));  // passes beside the capsule's radius
  auto* hero = world().find("Hero")->getComponent<CharacterController>();
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->center(), (Vector3{0, 0.9f, 0}));
  EXPECT_FLOAT_EQ(hero->height(), 1.8f);
  EXPECT_FLOAT_EQ(hero->radius(), 0.4f);
  EXPECT_FLOAT_EQ(hero->skinWidth(), 0.05f);
  EXPECT_FLOAT_EQ(hero->slopeLimit, 30.f);
  EXPECT_FLOAT_EQ(hero->stepOffset, 0.2f);
  // The surface is at 60 - 0.4 = 59.6, which is 4.6 from the origin. The skin width is not part of
  // the shape a ray sees, or this would be 4.55.
  EXPECT_NEAR(physics().raycast({0, 0.9f, 55}, {0, 0, 1}, 100.f)->distance, 4.6f, kTol);
}

TEST_F(RaycastTest, ASceneWithABadColliderFieldIsRefusedNamingFileAndField) {
  TempDir dir;
  const auto file = dir.write("scenes/bad.json", R"({"objects": [
    {"name": "Wall", "components": [{"kind": "BoxCollider", "fields": {"size": "large"}}]}
  ]})");
  EXPECT_FALSE(world().loadSceneFile(file, "bad"));
  // Fatal, because back() on an empty list of lines would be undefined.
  ASSERT_FALSE(world().log().lines().empty());
  const std::string& line = world().log().lines().back();
  EXPECT_NE(line.find("bad.json"), std::string::npos) << line;
  EXPECT_NE(line.find("size"), std::string::npos) << line;
  // A refused scene must not leave a half-built collider behind in the physics world.
  EXPECT_EQ(physics().colliderCount(), 0u);
}

}  // namespace
}  // namespace jr::test
