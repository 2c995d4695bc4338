// Clips and the animator's pose: keys sampled and blended, the character's states playing their
// clips with cross-fades in game time, the success variant, and the silhouettes that tell the
// states apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/render.h"
#include "support/test_world.h"

namespace jr {
void register_engine_kinds(Registry& registry);

namespace {

ModelClip twoKeyClip(bool step) {
  ModelClip c;
  c.name = "slide";
  c.duration = 2;
  ModelChannel t;
  t.node = 0;
  t.path = ChannelPath::Translation;
  t.step = step;
  t.times = {0, 2};
  t.values = {0, 0, 0, 4, 2, 0};
  ModelChannel r;
  r.node = 0;
  r.path = ChannelPath::Rotation;
  r.step = step;
  r.times = {0, 2};
  const Quaternion a = Quaternion::identity(), b = Quaternion::angleAxis(90, Vector3::up());
  // The second key as -b: the same rotation, stored on the far side; the blend takes the short way.
  r.values = {a.x, a.y, a.z, a.w, -b.x, -b.y, -b.z, -b.w};
  c.channels = {t, r};
  return c;
}

TEST(Clips, LinearKeysInterpolateAndStepKeysHold) {
  struct Case {
    bool step;
    float time;
    Vector3 position;
    float yaw;
  };
  const Case cases[] = {
      {false, -1.f, {0, 0, 0}, 0}, {false, 0.5f, {1, 0.5f, 0}, 22.5f}, {false, 1.f, {2, 1, 0}, 45},
      {false, 5.f, {4, 2, 0}, 90}, {true, 1.5f, {0, 0, 0}, 0},         {true, 2.f, {4, 2, 0}, 90},
  };
  for (const Case& c : cases) {
    std::vector<NodePose> pose(2);
    pose[1].translation = {7, 7, 7};
    sampleClip(twoKeyClip(c.step), c.time, pose);
    EXPECT_EQ(pose[0].translation, c.position) << c.time;
    EXPECT_NEAR(angle(pose[0].rotation, Quaternion::identity()), c.yaw, 1.5f) << c.time;  // nlerp: close to the arc
    EXPECT_EQ(pose[1].translation, (Vector3{7, 7, 7})) << "a node the clip does not animate keeps its pose";
  }
}

TEST(Clips, EvenlySpacedKeysAreFoundAsBySearching) {
  // 61 keys at the exporter's 30 per second; the value of key k is k, so the sample says which
  // key pair was used. Exact key times are where rounding the division could land one key off.
  ModelClip even;
  even.duration = 2;
  ModelChannel ch;
  ch.node = 0;
  for (int k = 0; k <= 60; ++k) {
    ch.times.push_back(static_cast<float>(k) / 30.f);
    ch.values.insert(ch.values.end(), {static_cast<float>(k), 0, 0});
  }
  ch.spacing = 1.f / 30.f;
  even.channels = {ch};
  ModelClip searched = even;
  searched.channels[0].spacing = 0;
  for (int k = 0; k <= 60; ++k) {
    for (float t : {static_cast<float>(k) / 30.f, std::nextafter(static_cast<float>(k) / 30.f, 0.f),
                    (static_cast<float>(k) + 0.5f) / 30.f}) {
      std::vector<NodePose> a(1), b(1);
      sampleClip(even, t, a);
      sampleClip(searched, t, b);
      EXPECT_NEAR(a[0].translation.x, b[0].translation.x, 1e-4f) << t;
      EXPECT_NEAR(a[0].translation.x, std::min(t * 30.f, 60.f), 1e-3f) << t;
    }
  }
}

TEST(Clips, TimesWrapWhenLoopingAndHoldOtherwise) {
  ModelClip c;
  c.duration = 0.7f;
  EXPECT_NEAR(clipTime(c, 1.0f, true), 0.3f, 1e-5f);
  EXPECT_NEAR(clipTime(c, 1.4f, true), 0.f, 1e-5f);
  EXPECT_NEAR(clipTime(c, 1.0f, false), 0.7f, 1e-6f);
  EXPECT_EQ(clipTime(c, -1.f, true), 0.f);
  c.duration = 0;
  EXPECT_EQ(clipTime(c, 3.f, true), 0.f);
}

struct CharacterWorld : ::testing::Test {
  test::TestWorld tw;
  SceneObject* player = nullptr;
  Animator* animator = nullptr;
  Renderer* renderer = nullptr;
  CharacterWorld() {
    register_engine_kinds(tw.registry);
    installPresentationSystems(*tw);
    player = &tw->createObject("Player");
    renderer = player->addComponent<Renderer>();
    renderer->model = "character";
    animator = player->addComponent<Animator>();
    animator->states = {"跑步", "待机", "跳跃"};
    animator->play("待机");
    animator->clips = {{"待机", "idle", "", true},
                       {"跑步", "run", "", true},
                       {"跳跃", "jump", "", false},
                       {"待机", "win", "success", true}};
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) tw->frame(1.f / 60.f);
  }
  // Model-space position of a joint in the animator's pose.
  Vector3 joint(const char* name) {
    const Model& m = *animator->poseModel();
    std::vector<Mat4> g;
    m.globalMatrices(animator->pose(), g);
    return g[static_cast<size_t>(m.findNode(name))].translationPart();
  }
};

TEST_F(CharacterWorld, EachStatePlaysItsClipAndTheSilhouettesDiffer) {
  frames(1);
  ASSERT_TRUE(animator->poseModel());
  EXPECT_EQ(animator->currentClip(), "idle");
  EXPECT_FALSE(animator->blending()) << "the first clip starts without a fade";
  frames(30);
  // Idle: arms down, both feet under the hips.
  EXPECT_LT(joint("LowerArm.R").y, joint("Chest").y);
  EXPECT_LT(std::fabs(joint("Foot.L").z - joint("Foot.R").z), 0.1f);

  animator->play("跑步");
  frames(1);
  EXPECT_EQ(animator->currentClip(), "run");
  EXPECT_TRUE(animator->blending());
  frames(20);
  EXPECT_FALSE(animator->blending());
  // Run: one foot ahead of the other at some moment of the cycle.
  float apart = 0;
  for (int i = 0; i < 42; ++i) {
    frames(1);
    apart = std::max(apart, std::fabs(joint("Foot.L").z - joint("Foot.R").z));
  }
  EXPECT_GT(apart, 0.3f);

  animator->play("跳跃");
  frames(40);
  EXPECT_EQ(animator->currentClip(), "jump");
  EXPECT_NEAR(animator->clipTime(), 0.5f, 1e-4f) << "the jump holds its last frame";
  // Jump: a fist above the head.
  EXPECT_GT(std::max(joint("LowerArm.R").y, joint("LowerArm.L").y), joint("Head").y);
}

TEST_F(CharacterWorld, ClipTimeFollowsGameTimeAndStopsAtTimeScaleZero) {
  animator->play("跑步");
  frames(1);
  frames(30);
  const float before = animator->clipTime();
  const auto pose = animator->pose();
  tw->time().setTimeScale(0);
  frames(20);
  EXPECT_FLOAT_EQ(animator->clipTime(), before);
  EXPECT_EQ(animator->pose()[5].rotation, pose[5].rotation);
  tw->time().setTimeScale(1);
  frames(6);
  EXPECT_NEAR(animator->clipTime(), std::fmod(before + 0.1f, 0.7f), 1e-3f);
  // Asking for the current state again does not restart its clip.
  animator->play("跑步");
  frames(1);
  EXPECT_NEAR(animator->clipTime(), std::fmod(before + 0.1f + 1 / 60.f, 0.7f), 1e-3f);
}

TEST_F(CharacterWorld, ACrossFadeBlendsFromThePoseOfTheChange) {
  animator->crossFade = 0.2f;
  frames(30);
  const Vector3 idleArm = joint("LowerArm.R");
  animator->play("跳跃");
  frames(1);  // the change is seen: the fade starts from the idle pose
  frames(6);  // 0.1 s: about half way
  const Vector3 mid = joint("LowerArm.R");
  frames(12);
  const Vector3 jumpArm = joint("LowerArm.R");
  EXPECT_GT((mid - idleArm).length(), 0.02f);
  EXPECT_GT((jumpArm - mid).length(), 0.02f);
  EXPECT_LT((mid - idleArm).length(), (jumpArm - idleArm).length());
}

TEST_F(CharacterWorld, TheSuccessVariantMakesIdlePlayTheCheer) {
  animator->play("跑步");
  frames(5);
  animator->setVariant("success");
  frames(1);
  EXPECT_EQ(animator->currentClip(), "run") << "running has no success entry";
  animator->play("待机");
  frames(1);
  EXPECT_EQ(animator->currentState(), "待机");
  EXPECT_EQ(animator->currentClip(), "win");
  frames(40);
  EXPECT_GT(joint("LowerArm.L").y, joint("Head").y);
  EXPECT_GT(joint("LowerArm.R").y, joint("Head").y);
  animator->setVariant("");
  frames(1);
  EXPECT_EQ(animator->currentClip(), "idle");
}

TEST_F(CharacterWorld, AMissingClipIsReportedOnceAndThePoseStays) {
  animator->clips.push_back({"跳跃", "fly", "air", true});
  frames(2);
  animator->setVariant("air");
  animator->play("跳跃");
  frames(3);
  EXPECT_EQ(animator->currentClip(), "idle");
  EXPECT_EQ(tw->log().count("Animator on \"Player\": model \"character\" has no clip \"fly\""), 1);
}

TEST(AnimatorWithoutModel, ComputesNoPose) {
  test::TestWorld tw;
  register_engine_kinds(tw.registry);
  installPresentationSystems(*tw);
  SceneObject& o = tw->createObject("Capsule");
  o.addComponent<Renderer>();
  auto* a = o.addComponent<Animator>();
  a->clips = {{"待机", "idle", "", true}};
  a->play("待机");
  tw->frame(0.02f);
  EXPECT_EQ(a->poseModel(), nullptr);
  EXPECT_TRUE(a->pose().empty());
  EXPECT_EQ(a->currentClip(), "");
}

}  // namespace
}  // namespace jr
