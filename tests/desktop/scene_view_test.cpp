// What the renderer is asked to draw, read from the render model: shapes and models at their
// world size through the main camera, only what it sees (and what may cast a shadow into it),
// models posed by their animators and looping clips, particles, the sky material.

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/scene_view.h"
#include "engine/animator.h"
#include "engine/physics/particle_emitter.h"
#include "engine/render.h"
#include "game/game_kinds.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

// Builds small worlds, asks buildSceneView for a snapshot of them and checks the draw lists in it,
// without opening a window. The fixture supplies the game's component kinds, the presentation
// systems and a main camera at z = -10 looking towards +z, so objects around the origin are in
// view. Tests add objects, run frames where something has to move, and only then build the view; a
// later change to the world needs a new view. Entries are looked up by index, in the order their
// objects were created.
struct SceneViewTest : ::testing::Test {
  SceneViewTest() {
    registerGameKinds(tw.registry);
    installPresentationSystems(*tw);
    SceneObject& cam = tw->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<Camera>()->fieldOfView = 50;
  }
  // Returns the renderer so that a test can go on to give it a model, an offset or a disabled
  // state, and reach its object through it. The size belongs to the renderer and the scale to the
  // object; keeping them apart lets tests check how the two combine.
  Renderer& shape(const char* name, RenderShape s, Vector3 at, Vector3 size, Vector3 scale = Vector3::one()) {
    SceneObject& o = tw->createObject(name);
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    auto* r = o.addComponent<Renderer>();
    r->shape = s;
    r->size = size;
    return *r;
  }
  test::TestWorld tw;
};

// Columns 0 to 2 are the object's axes in the world, their lengths being its scale, and column 3
// is its position.
Vector3 column(const Mat4& m, int c) { return {m.at(0, c), m.at(1, c), m.at(2, c)}; }

TEST_F(SceneViewTest, ShapesAreDrawnAtTheirWorldSize) {
  shape("Box", RenderShape::Box, {1, 0, 0}, {2, 3, 4});
  // The 9s are there to be ignored: only x counts for a sphere, so its diameter is 1.5 * 2 = 3.
  shape("Ball", RenderShape::Sphere, {-1, 0, 0}, {1.5f, 9, 9}, {2, 2, 2});
  shape("Pill", RenderShape::Capsule, {0, 1, 0}, {1, 2, 1}, {1, 2, 1});
  shape("Floor", RenderShape::Plane, {0, -1, 0}, {10, 1, 6});
  const SceneView v = buildSceneView(*tw, 1280, 720);
  ASSERT_TRUE(v.hasCamera);
  EXPECT_FLOAT_EQ(v.frame.fieldOfView, 50);
  ASSERT_EQ(v.frame.shapes.size(), 4u);
  const ShapeDraw& box = v.frame.shapes[0];
  EXPECT_EQ(box.kind, ShapeKind::Box);
  EXPECT_EQ(column(box.model, 0), (Vector3{2, 0, 0}));
  EXPECT_EQ(column(box.model, 2), (Vector3{0, 0, 4}));
  EXPECT_EQ(column(box.model, 3), (Vector3{1, 0, 0}));
  // A sphere's size is its diameter (x), times the object's scale.
  EXPECT_EQ(column(v.frame.shapes[1].model, 1), (Vector3{0, 3, 0}));
  // A capsule is built at its world size, so a stretched one keeps round caps.
  const ShapeDraw& pill = v.frame.shapes[2];
  EXPECT_FLOAT_EQ(pill.capsuleRadius, 0.5f);
  // Height 2 times the y scale 2 gives 4, while the radius is half of the unscaled width 1.
  EXPECT_FLOAT_EQ(pill.capsuleHeight, 4.f);
  // The stretch is already in the capsule's height, so the matrix must keep a y axis of length 1
  // or it would be applied twice.
  EXPECT_EQ(column(pill.model, 1), (Vector3{0, 1, 0}));
  EXPECT_EQ(column(v.frame.shapes[3].model, 0), (Vector3{10, 0, 0}));
  EXPECT_EQ(column(v.frame.shapes[3].model, 2), (Vector3{0, 0, 6}));
}

TEST_F(SceneViewTest, OnlyWhatTheMainCameraSeesIsDrawnAndNearbyCastersCastTheirShadow) {
  shape("Seen", RenderShape::Box, {0, 0, 0}, Vector3::one());
  shape("Behind", RenderShape::Box, {0, 0, -20}, Vector3::one());
  // Far out along the view direction: it is neither drawn nor kept as a shadow caster.
  shape("Beyond", RenderShape::Box, {0, 0, 2000}, Vector3::one());
  shape("Off", RenderShape::Box, {0, 0, 2}, Vector3::one()).setEnabled(false);
  SceneObject& hidden = shape("Hidden", RenderShape::Box, {0, 0, 3}, Vector3::one()).object();
  hidden.setActive(false);
  const SceneView v = buildSceneView(*tw, 1280, 720);
  // Of the five boxes only Seen and Behind remain; a disabled renderer and an inactive object
  // leave no entry, not even for the shadow pass.
  ASSERT_EQ(v.frame.shapes.size(), 2u);
  EXPECT_EQ(column(v.frame.shapes[0].model, 3), (Vector3{0, 0, 0}));
  EXPECT_TRUE(v.frame.shapes[0].visible);
  // Behind the camera, but near enough to throw a shadow into the view: the shadow pass has it.
  EXPECT_EQ(column(v.frame.shapes[1].model, 3), (Vector3{0, 0, -20}));
  EXPECT_FALSE(v.frame.shapes[1].visible);
}

TEST_F(SceneViewTest, ThePlayerCastsItsShadowEvenWhileItsMeshIsHidden) {
  Renderer& player = shape("Player", RenderShape::Capsule, {2, 3, 0}, {1, 2, 1});
  player.object().setTag("Player");
  // The crate is disabled from the start and has no Player tag, so it shows that the exception is
  // the player's and that other disabled renderers drop out entirely.
  shape("Crate", RenderShape::Box, {-2, 0.5f, 0}, Vector3::one()).setEnabled(false);
  SceneView v = buildSceneView(*tw, 1280, 720);
  ASSERT_EQ(v.frame.shapes.size(), 1u);
  EXPECT_TRUE(v.frame.shapes[0].visible);
  player.setEnabled(false);  // the camera rig hides the mesh while the player is airborne
  // The view is a snapshot, so it has to be built again to pick up the disabled renderer.
  v = buildSceneView(*tw, 1280, 720);
  ASSERT_EQ(v.frame.shapes.size(), 1u);
  EXPECT_FALSE(v.frame.shapes[0].visible) << "not drawn";
  EXPECT_EQ(v.frame.shapes[0].kind, ShapeKind::Capsule) << "but still casting";
}

TEST_F(SceneViewTest, ModelsComeWithTheirSizePoseAndScroll) {
  Renderer& floor = shape("Floor", RenderShape::Box, {0, -0.5f, 4}, {6, 1, 15});
  floor.model = "block_grass";
  Renderer& tower = shape("Tower", RenderShape::Box, {3, 0, 8}, {1, 2, 1});
  tower.model = "tower";
  Renderer& belt = shape("Belt", RenderShape::Box, {0, 0, 10}, {4, 1, 8});
  belt.model = "belt";
  // The belt scrolls by speed times game time: the 45 frames below add 0.75 s, which moves it by
  // about 1.5.
  belt.scrollSpeed = 2;
  Renderer& mill = shape("Mill", RenderShape::Box, {-4, 0, 12}, Vector3::one());
  mill.model = "windmill";
  mill.clip = "spin";
  Renderer& kid = shape("Player", RenderShape::Box, {0, 0, 2}, Vector3::one());
  kid.model = "character";
  auto* animator = kid.object().addComponent<Animator>();
  // The clip list must be filled before play, which picks an entry by its first name.
  animator->clips = {{"跳跃", "jump", "", false}};
  animator->play("跳跃");
  // The frames let the clips advance; the sails can only be told from their rest pose once time
  // has passed.
  tw->runFrames(45, 1.f / 60.f);
  const SceneView v = buildSceneView(*tw, 1280, 720);
  ASSERT_EQ(v.frame.models.size(), 5u);
  // A renderer with a model is drawn as that model alone, although its shape is still set to Box.
  EXPECT_TRUE(v.frame.shapes.empty());
  const ModelDraw& f = v.frame.models[0];
  // The floor piece gets its size through the resize mode, and its world matrix keeps unit axes;
  // the tower takes the other way, with its height of 2 in the matrix.
  EXPECT_EQ(f.resize, ResizeMode::Box);
  EXPECT_EQ(f.size, (Vector3{6, 1, 15}));
  EXPECT_EQ(column(f.world, 0), (Vector3{1, 0, 0})) << "a resized piece is not also scaled";
  EXPECT_EQ(column(v.frame.models[1].world, 1), (Vector3{0, 2, 0})) << "other models are scaled by their size";
  EXPECT_EQ(column(v.frame.models[1].world, 3), (Vector3{3, 0, 8}));
  EXPECT_NEAR(v.frame.models[2].scroll, 2.f * tw->time().time(), 1e-3f);
  // The sails turn with game time; the character stands in its animator's jump pose.
  const Model& windmill = *v.frame.models[3].model;
  const int sails = windmill.findNode("Sails");
  std::vector<Mat4> rest;
  // Node matrices in a draw are relative to the model's root, so they are compared with the
  // model's own global matrices and not with world positions.
  windmill.globalMatrices(windmill.restPose(), rest);
  // Element (0, 1) is the x part of the node's y axis, which changes as the sails turn in their
  // plane. The margin of 0.05 keeps rounding from passing as movement.
  EXPECT_GT(std::fabs(v.frame.models[3].nodes[static_cast<size_t>(sails)].at(0, 1) - rest[static_cast<size_t>(sails)].at(0, 1)), 0.05f);
  const Model& character = *v.frame.models[4].model;
  std::vector<Mat4> posed;
  character.globalMatrices(animator->pose(), posed);
  const size_t arm = static_cast<size_t>(character.findNode("LowerArm.R"));
  // Both sides come from the same animator pose, so the positions must match exactly, without a
  // tolerance.
  EXPECT_EQ(v.frame.models[4].nodes[arm].translationPart(), posed[arm].translationPart());
}

TEST_F(SceneViewTest, AnOffsetMovesTheShapeOrModelWithinItsObject) {
  Renderer& tower = shape("Tower", RenderShape::Box, {5, 1.5f, 0}, Vector3::one(), {2, 2, 2});
  tower.model = "tower";
  tower.offset = {0, -1.5f, 0};
  tower.object().transform().setEulerAngles({0, 0, 180});  // upside down: the offset turns with it
  Renderer& box = shape("Box", RenderShape::Box, {0, 0, 0}, Vector3::one());
  box.offset = {1, 0, 0};
  const SceneView v = buildSceneView(*tw, 1280, 720);
  ASSERT_EQ(v.frame.models.size(), 1u);
  const Vector3 root = column(v.frame.models[0].world, 3);
  // The offset is in the object's own space: -1.5 times the scale 2 is -3, the half turn makes it
  // +3, and the object's height of 1.5 brings the root to 4.5.
  EXPECT_NEAR(root.y, 1.5f + 3.f, 1e-4f);
  // A half turn in floating point leaves a tiny sideways remainder, hence the tolerance.
  EXPECT_NEAR(root.x, 5.f, 1e-4f);
  EXPECT_EQ(column(v.frame.shapes[0].model, 3), (Vector3{1, 0, 0}));
}

TEST_F(SceneViewTest, EveryEmittersParticlesAreDrawn) {
  SceneObject& o = tw->createObject("Checkpoint");
  o.transform().setPosition({0, 1, 5});
  auto* e = o.addComponent<ParticleEmitter>();
  e->kind = ParticleKind::Burst;
  e->Play();
  SceneObject& p = tw->createObject("Player");
  auto* puff = p.addComponent<ParticleEmitter>();
  puff->kind = ParticleKind::Puff;
  puff->Play();
  // Play only starts the emitters; the particles to compare come from running frames.
  tw->runFrames(10, 1.f / 60.f);
  const SceneView v = buildSceneView(*tw, 1280, 720);
  ASSERT_EQ(v.frame.particles.size(), e->cloud().particles().size() + puff->cloud().particles().size());
  // Particles are listed emitter by emitter, so the first belongs to the checkpoint's burst and
  // the last to the player's puff.
  EXPECT_TRUE(v.frame.particles.front().glow) << "sparks add light";
  EXPECT_FALSE(v.frame.particles.back().glow) << "dust covers";
  EXPECT_NEAR(v.frame.particles.front().size, e->cloud().particles()[0].size(), 1e-6f);
}

TEST_F(SceneViewTest, TheSkyMaterialBecomesTheGradient) {
  RenderModel& model = tw->system<RenderModel>();
  // Only the sky is read in this test, so the screen size is arbitrary.
  EXPECT_EQ(buildSceneView(*tw, 10, 10).frame.sky.top, SkyGradient{}.top) << "no sky: the default daylight";
  model.setSky({"Night", SkyKind::Color, {0.1f, 0.1f, 0.2f, 1}});
  SkyGradient s = buildSceneView(*tw, 10, 10).frame.sky;
  // A plain colour fills the gradient, so top and ground are equal.
  EXPECT_EQ(s.top, (Color{0.1f, 0.1f, 0.2f, 1}));
  EXPECT_EQ(s.ground, (Color{0.1f, 0.1f, 0.2f, 1}));
  // The empty braces are the plain colour, which a gradient sky does not use; top, horizon and
  // ground follow in that order.
  model.setSky({"Dusk", SkyKind::Gradient, {}, {0.9f, 0.4f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.1f, 0.1f, 0.1f, 1}});
  s = buildSceneView(*tw, 10, 10).frame.sky;
  EXPECT_EQ(s.top, (Color{0.9f, 0.4f, 0.2f, 1}));
  EXPECT_EQ(s.horizon, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(s.ground, (Color{0.1f, 0.1f, 0.1f, 1}));
}

TEST_F(SceneViewTest, WithoutAMainCameraNothingIsDrawn) {
  // The camera's object is switched off rather than removed, so an inactive camera has to count as
  // none.
  tw->find("Main Camera")->setActive(false);
  // This box stands where the camera would see it, so an empty list can only come from the missing
  // camera.
  shape("Box", RenderShape::Box, {0, 0, 0}, Vector3::one());
  const SceneView v = buildSceneView(*tw, 1280, 720);
  EXPECT_FALSE(v.hasCamera);
  EXPECT_TRUE(v.frame.shapes.empty());
}

}  // namespace
}  // namespace jr::desktop
