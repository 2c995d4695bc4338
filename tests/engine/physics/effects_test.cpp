// Effects that hang on physics: particle emitters going off when enabled, when the player enters
// a checkpoint's trigger and when a character lands after a fall; the particle model itself; and
// the camera that is pulled out of walls and floors and glides back.

#include <cmath>

#include "engine/physics/camera_clearance.h"
#include "engine/physics/particle_emitter.h"
#include "physics_fixture.h"

namespace jr::test {
namespace {

TEST(ParticleCloud, BurstsFlyFadeAndDie) {
  struct Case {
    ParticleKind kind;
    int count;
    bool risesFirst;  // the mean height goes up at first
  };
  for (const Case c : {Case{ParticleKind::Fireworks, 70, false}, Case{ParticleKind::Puff, 14, true}, Case{ParticleKind::Burst, 40, true}}) {
    ParticleCloud cloud(7);
    cloud.burst(c.kind, {1, 2, 3}, {1, 0.2f, 0.2f, 1});
    ASSERT_EQ(cloud.particles().size(), static_cast<size_t>(c.count));
    EXPECT_EQ(ParticleCloud::defaultCount(c.kind), c.count);
    auto meanY = [&] {
      float y = 0;
      for (const Particle& p : cloud.particles()) y += p.position.y;
      return y / static_cast<float>(cloud.particles().size());
    };
    const float y0 = meanY();
    cloud.step(0.1f);
    if (c.risesFirst) {
      EXPECT_GT(meanY(), y0 + 0.01f);
    }
    float spread = 0;
    for (const Particle& p : cloud.particles()) spread = std::max(spread, distance(p.position, {1, 2, 3}));
    EXPECT_GT(spread, 0.1f);
    EXPECT_LT(spread, 3.f);
    for (const Particle& p : cloud.particles()) EXPECT_FLOAT_EQ(p.alpha(), 1.f);  // full at first
    cloud.step(0);
    EXPECT_FALSE(cloud.empty()) << "no time passes at dt 0";
    for (int i = 0; i < 25 && !cloud.empty(); ++i) cloud.step(0.1f);
    EXPECT_TRUE(cloud.empty()) << "every particle dies within its life";
  }
  // The same seed gives the same particles.
  ParticleCloud a(3), b(3);
  a.burst(ParticleKind::Burst, {}, Color::white(), 5);
  b.burst(ParticleKind::Burst, {}, Color::white(), 5);
  EXPECT_EQ(a.particles()[4].velocity, b.particles()[4].velocity);
}

// The fixture's world has the physics kinds, the emitter among them.
using EmitterTest = PhysicsTest;

TEST_F(EmitterTest, EnabledEmittersBurstAndRepeatInGameTime) {
  SceneObject& fw = world().createObject("Fireworks");
  fw.setActive(false);
  auto* e = fw.addComponent<ParticleEmitter>();
  e->kind = ParticleKind::Fireworks;
  e->emitWhen = EmitWhen::Enabled;
  e->repeat = 0.5f;
  e->spread = 2;
  step(5);
  EXPECT_EQ(e->bursts(), 0);
  fw.setActive(true);
  EXPECT_EQ(e->bursts(), 1);
  EXPECT_EQ(e->cloud().particles().size(), 70u);
  for (int i = 0; i < 50; ++i) world().frame(0.02f);  // one second
  EXPECT_EQ(e->bursts(), 3);
  world().time().setTimeScale(0);
  const Vector3 p = e->cloud().particles()[0].position;
  for (int i = 0; i < 50; ++i) world().frame(0.02f);
  EXPECT_EQ(e->bursts(), 3) << "a paused game holds the effect";
  EXPECT_EQ(e->cloud().particles()[0].position, p);
}

TEST_F(EmitterTest, ACheckpointBurstsWhenThePlayerEntersItOnly) {
  floor();
  BoxCollider& trigger = box("Checkpoint", {0, 1.6f, 5}, {4, 3, 0.6f}, true);
  auto* e = trigger.object().addComponent<ParticleEmitter>();
  e->emitWhen = EmitWhen::TriggerEntered;
  CharacterController& crate = character("Crate", {1.5f, kSkin, 3});
  CharacterController& player = character("Player", {-1, kSkin, 3});
  player.object().setTag("Player");
  for (int i = 0; i < 20; ++i) {
    crate.move({0, 0, 0.2f});
    step();
  }
  EXPECT_EQ(e->bursts(), 0) << "only the tagged object sets it off";
  for (int i = 0; i < 20; ++i) {
    player.move({0, 0, 0.2f});
    step();
  }
  EXPECT_EQ(e->bursts(), 1);
}

TEST_F(EmitterTest, ALandingAfterAFallPuffsAndWalkingDoesNot) {
  floor();
  CharacterController& player = character("Player", {0, kSkin, 0});
  auto* e = player.object().addComponent<ParticleEmitter>();
  e->kind = ParticleKind::Puff;
  e->emitWhen = EmitWhen::Landed;
  // Walking on the flat, standing still.
  for (int i = 0; i < 30; ++i) {
    player.move({0.1f, 0, 0});
    step();
  }
  EXPECT_EQ(e->bursts(), 0);
  // A hop so small the landing is slow: no puff.
  player.transform().setPosition({3, 0.3f, 0});
  for (int i = 0; i < 20; ++i) {
    player.move({0, -0.02f, 0});
    step();
  }
  EXPECT_EQ(e->bursts(), 0);
  // A fall from 3 m: the landing puffs once, at the feet.
  player.transform().setPosition({3, 3, 0});
  float speed = 0;
  for (int i = 0; i < 60; ++i) {
    speed += 12 * 0.02f;
    player.move({0, -speed * 0.02f, 0});
    step();
  }
  EXPECT_EQ(e->bursts(), 1);
  ASSERT_FALSE(e->cloud().empty());
  EXPECT_LT(e->cloud().particles()[0].position.y, 1.f);
}

// A rig like the levels': root at the player, pivot pitched down, camera 9 m behind and up.
struct RigTest : PhysicsTest {
  SceneObject* root = nullptr;
  SceneObject* pivot = nullptr;
  SceneObject* camera = nullptr;
  CameraClearance* clearance = nullptr;
  RigTest() {
    floor();
    root = &world().createObject("CameraRig");
    pivot = &world().createObject("Pivot", &root->transform());
    pivot->transform().setLocalEulerAngles({18, 0, 0});
    camera = &world().createObject("Main Camera", &pivot->transform());
    camera->transform().setLocalPosition({0, 2.5f, -9});
    clearance = camera->addComponent<CameraClearance>();
    root->transform().setPosition({0, 0.05f, 0});
    world().frame(1.f / 60.f);
  }
  // From the focus, 1 m above the pivot.
  float cameraDistance() { return distance(camera->transform().position(), pivot->transform().position() + Vector3{0, 1, 0}); }
};

TEST_F(RigTest, AWallBetweenThePivotAndTheCameraPullsItInAndItGlidesBack) {
  const float free = distance(camera->transform().position(), Vector3{0, 1.05f, 0});
  EXPECT_NEAR(cameraDistance(), free, 1e-3f);
  EXPECT_FALSE(clearance->blocked());
  BoxCollider& wall = box("Wall", {0, 2, -4}, {10, 6, 1});  // its near face 3.5 m behind the pivot
  world().frame(1.f / 60.f);
  EXPECT_TRUE(clearance->blocked());
  // Pulled in at once to short of the wall's face, on the same line.
  const Vector3 cam = camera->transform().position();
  EXPECT_GT(cam.z, -3.5f + 0.1f);
  EXPECT_LT(cameraDistance(), free * 0.45f);
  const Vector3 rest = pivot->transform().transformPoint({0, 2.5f, -9}), focus{0, 1.05f, 0};
  EXPECT_LT(cross((cam - focus).normalized(), (rest - focus).normalized()).length(), 1e-3f)
      << "it moves along the line from the focus to its place";
  // A trigger in the way does nothing; the way clear again, the camera glides back out.
  wall.isTrigger = true;
  world().frame(1.f / 60.f);
  const float after = cameraDistance();
  EXPECT_LT(after, free - 1.f) << "it does not jump back";
  for (int i = 0; i < 120; ++i) world().frame(1.f / 60.f);
  EXPECT_NEAR(cameraDistance(), free, 1e-3f);
}

TEST_F(RigTest, PitchingUnderTheFloorKeepsTheCameraAboveIt) {
  // The drag handler pitches the pivot up to -60 degrees: the camera would go under the floor.
  pivot->transform().setLocalEulerAngles({-60, 0, 0});
  world().frame(1.f / 60.f);
  EXPECT_TRUE(clearance->blocked());
  EXPECT_GT(camera->transform().position().y, 0.f);
  EXPECT_EQ(pivot->transform().localEulerAngles().x, 300.f) << "the rig's own rotation is left alone";
  EXPECT_EQ(clearance->restPosition(), (Vector3{0, 2.5f, -9}));
}

}  // namespace
}  // namespace jr::test
