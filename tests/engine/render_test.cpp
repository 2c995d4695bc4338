// The render model: visibility reports, the camera's mapping to the viewport, the main camera and
// the sky.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/render.h"
#include "engine/render_codec.h"
#include "support/presentation_fixture.h"

namespace jr {
namespace {

/// Counts the visibility reports of its object.
class SightProbe : public Component {
 public:
  int visible = 0;
  int invisible = 0;
  void onVisible() override { ++visible; }
  void onInvisible() override { ++invisible; }
};

// A world with one tagged main camera, left at its default place and settings. The probe kind is
// registered in the constructor, before thing() adds one to an object. Tests move objects, run
// frames and then read the probe's counts.
struct RenderTest : ::testing::Test {
  test::PresentationWorld pw;
  Camera* camera = nullptr;
  RenderTest() {
    pw.tw.registry.add<SightProbe>("SightProbe");
    SceneObject& c = pw.world().createObject("Main Camera");
    c.setTag("MainCamera");
    camera = c.addComponent<Camera>();
  }
  World& world() { return pw.world(); }
  void frame() { world().frame(1.f / 60.f); }
  // Puts a renderer and a probe on the same object, since the reports go to the components of the
  // renderer's own object. Both pointers are returned so that a test can compare the renderer's
  // state with the number of reports.
  std::pair<Renderer*, SightProbe*> thing(Vector3 at, RenderShape shape = RenderShape::Box) {
    SceneObject& o = world().createObject("thing");
    o.transform().setPosition(at);
    auto* r = o.addComponent<Renderer>();
    r->shape = shape;
    return {r, o.addComponent<SightProbe>()};
  }
};

TEST_F(RenderTest, LeavingTheViewReportsInvisibleOnceAndComingBackVisibleOnce) {
  auto [r, probe] = thing({0, 0, 10});
  frame();
  EXPECT_TRUE(r->isVisible());
  EXPECT_EQ(probe->visible, 1);
  r->transform().setPosition({0, 0, -10});  // behind the camera
  // Five frames rather than one: a report repeated in every frame out of view would leave the
  // count at 5 instead of 1.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FALSE(r->isVisible());
  EXPECT_EQ(probe->invisible, 1);
  r->transform().setPosition({0, 0, 20});
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(probe->visible, 2);
  // Coming back adds a visible report and leaves the invisible count alone.
  EXPECT_EQ(probe->invisible, 1);
}

TEST_F(RenderTest, VisibilityFollowsTheViewVolume) {
  // Default camera: fov 60, aspect 16:9, near 0.3, far 1000, at the origin looking along +Z.
  const float halfHeightAt10 = 10 * std::tan(30 * kDeg2Rad);  // 5.77
  // The field of view is vertical, so the height comes from half of its 60 degrees and the width
  // follows from the aspect.
  const float halfWidthAt10 = halfHeightAt10 * 16.f / 9.f;    // 10.26
  struct Case {
    Vector3 at;
    bool seen;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{0, 0, 10}, true, "in the middle"},
      {{halfWidthAt10 + 0.4f, 0, 10}, true, "centre just outside the right edge, box overlapping it"},
      {{halfWidthAt10 + 1.2f, 0, 10}, false, "wholly right of the view"},
      {{0, halfHeightAt10 + 1.0f, 10}, false, "wholly above"},
      {{0, -halfHeightAt10 - 0.4f, 10}, true, "overlapping the bottom edge"},
      {{0, 0, 0.1f}, true, "box reaching past the near plane"},
      {{0, 0, -0.6f}, false, "behind the camera"},
      {{0, 0, 1000.4f}, true, "overlapping the far plane"},
      {{0, 0, 1000.6f}, false, "beyond the far plane"},
  };
  for (const Case& c : cases) {
    auto [r, probe] = thing(c.at);
    frame();
    EXPECT_EQ(r->isVisible(), c.seen) << c.what;
    // The camera's own test of the bounds must agree with the state that the frame stored in the
    // renderer.
    EXPECT_EQ(camera->sees(r->bounds()), c.seen) << c.what;
    // Destruction waits for the end of a frame, so one more frame clears this object away before
    // the next case adds its own.
    world().destroy(r->object());
    frame();
  }
}

TEST_F(RenderTest, BoundsFollowShapeSizeAndTransform) {
  auto [r, probe] = thing({1, 2, 3});
  r->size = {2, 4, 6};
  // Extents are half sizes: {2, 4, 6} gives {1, 2, 3}.
  EXPECT_EQ(r->bounds().extents, (Vector3{1, 2, 3}));
  r->transform().setEulerAngles({0, 90, 0});  // x and z swap
  EXPECT_EQ(r->bounds().extents, (Vector3{3, 2, 1}));
  // Turning the object in place changes the extents but not the centre.
  EXPECT_EQ(r->bounds().center, (Vector3{1, 2, 3}));
  r->shape = RenderShape::Capsule;
  r->size = {1, 2, 1};
  // Size and scale multiply before halving: the capsule's {1, 2, 1} at scale 2 is {2, 4, 2}
  // across, so the extents are {1, 2, 1}.
  r->transform().setLocalScale({2, 2, 2});
  r->transform().setEulerAngles({0, 0, 0});
  EXPECT_EQ(r->bounds().extents, (Vector3{1, 2, 1}));
  r->shape = RenderShape::Plane;
  // A plane is flat: the size's y of 2 is still set, yet the extent along y is 0.
  EXPECT_EQ(r->bounds().extents, (Vector3{1, 0, 1}));
  r->shape = RenderShape::Sphere;
  // The size is still {1, 2, 1}. A sphere's bounds ignore the larger y, which would otherwise give
  // an extent of 2 there.
  EXPECT_EQ(r->bounds().extents, (Vector3{1, 1, 1}));
}

TEST_F(RenderTest, DisabledOrDeactivatedRenderersReportInvisible) {
  auto [r, probe] = thing({0, 0, 5});
  frame();
  r->setEnabled(false);
  frame();
  EXPECT_EQ(probe->invisible, 1);
  r->setEnabled(true);
  frame();
  EXPECT_EQ(probe->visible, 2);
  r->object().setActive(false);
  frame();
  EXPECT_EQ(probe->invisible, 2) << "reported to the components of an inactive object too";
  // The camera goes off before the object comes back, so the object is active again but in
  // nobody's view, and the visible count stays at 2.
  camera->setEnabled(false);
  r->object().setActive(true);
  frame();
  EXPECT_EQ(probe->visible, 2) << "no enabled camera sees it";
}

TEST_F(RenderTest, WorldToViewportMapsTheViewCentreToTheMiddle) {
  camera->transform().setPosition({3, 4, 5});
  camera->transform().setEulerAngles({30, 45, 0});
  const Transform& t = camera->transform();
  const float d = 10;
  const float halfH = d * std::tan(30 * kDeg2Rad);
  const float halfW = halfH * camera->aspectRatio();
  struct Case {
    Vector3 offset;  // in camera axes: right, up, forward
    Vector3 viewport;
  };
  const std::vector<Case> cases = {
      {{0, 0, d}, {0.5f, 0.5f, d}},
      {{halfW, 0, d}, {1, 0.5f, d}},
      {{-halfW, -halfH, d}, {0, 0, d}},
      {{halfW * 0.5f, halfH, d}, {0.75f, 1, d}},
      {{0, 0, 2 * d}, {0.5f, 0.5f, 2 * d}},
  };
  for (const Case& c : cases) {
    // Turns the offset from camera axes into a world position, which worldToViewportPoint must
    // undo.
    const Vector3 world = t.position() + t.right() * c.offset.x + t.up() * c.offset.y + t.forward() * c.offset.z;
    const Vector3 v = camera->worldToViewportPoint(world);
    EXPECT_NEAR(v.x, c.viewport.x, 1e-4f) << c.offset;
    EXPECT_NEAR(v.y, c.viewport.y, 1e-4f) << c.offset;
    EXPECT_NEAR(v.z, c.viewport.z, 1e-3f) << c.offset;
  }
  const Vector3 s = camera->worldToScreenPoint(t.position() + t.forward() * d);
  // The screen is 1280 by 720 here, so the viewport's middle is pixel (640, 360).
  EXPECT_NEAR(s.x, 640, 1e-2f);
  EXPECT_NEAR(s.y, 360, 1e-2f);
}

TEST_F(RenderTest, AspectFollowsTheScreenUnlessSet) {
  EXPECT_FLOAT_EQ(camera->aspectRatio(), 1280.f / 720.f);
  world().system<Screen>().setSize(1000, 1000);
  // The new screen size counts at once, with no frame in between.
  EXPECT_FLOAT_EQ(camera->aspectRatio(), 1);
  // A value set on the camera wins over the square screen, which would give 1.
  camera->aspect = 2;
  EXPECT_FLOAT_EQ(camera->aspectRatio(), 2);
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(world()), camera);
  SceneObject& other = world().createObject("Other");
  auto* second = other.addComponent<Camera>();
  EXPECT_EQ(Camera::main(world()), camera) << "untagged";
  other.setTag("MainCamera");
  // With the first camera off, the second one, tagged by now, is the only candidate left.
  camera->setEnabled(false);
  EXPECT_EQ(Camera::main(world()), second);
  other.setActive(false);
  // A camera that is itself enabled does not count while its object is inactive, and with none
  // left the answer is null.
  EXPECT_EQ(Camera::main(world()), nullptr);
}

/// Destroys its own object when it first becomes visible, and spawns another renderer.
class Spawner : public Component {
 public:
  // Both calls change the set of renderers while the frame is still sending its reports. The new
  // object is placed in view so that a later frame can see it.
  void onVisible() override {
    SceneObject& o = world().createObject("spawned");
    o.transform().setPosition({0, 0, 10});
    o.addComponent<Renderer>();
    world().destroy(object());
  }
};

TEST_F(RenderTest, ReportsMayCreateAndDestroyRenderers) {
  pw.tw.registry.add<Spawner>("Spawner");
  SceneObject& o = world().createObject("spawner");
  o.transform().setPosition({0, 0, 10});
  o.addComponent<Renderer>();
  o.addComponent<Spawner>();
  // The first frame shows the spawner, whose report creates the new object and marks its own for
  // destruction. The second gives the spawned renderer a frame in which to be seen.
  frame();
  frame();
  auto& renderers = world().system<RenderModel>().renderers();
  ASSERT_EQ(renderers.size(), 1u);
  EXPECT_EQ(renderers[0]->object().name(), "spawned");
  EXPECT_TRUE(renderers[0]->isVisible());
}

TEST_F(RenderTest, SkyComesFromTheSceneSettingAndFromCode) {
  test::TempDir dir;
  dir.write("day.json", R"({"objects": [], "settings": {"sky": {"name": "Day", "top": [0, 0, 1], "bottom": [1, 1, 1]}}})");
  dir.write("night.json", R"({"objects": [], "settings": {"sky": {"name": "Night", "color": [0, 0, 0.1]}}})");
  ASSERT_TRUE(world().loadSceneFile(dir.path() / "day.json"));
  frame();
  const SkyMaterial& day = world().system<RenderModel>().sky();
  EXPECT_EQ(day.name, "Day");
  EXPECT_EQ(day.kind, SkyKind::Gradient);
  // The file gives no horizon, so it is the midpoint of the two ends: (0, 0, 1) and (1, 1, 1) give
  // (0.5, 0.5, 1). Colours of three numbers get an alpha of 1.
  EXPECT_EQ(day.horizon, (Color{0.5f, 0.5f, 1, 1}));
  ASSERT_TRUE(world().loadSceneFile(dir.path() / "night.json"));
  frame();
  EXPECT_EQ(world().system<RenderModel>().sky().color, (Color{0, 0, 0.1f, 1}));
  world().system<RenderModel>().setSky({"Noon", SkyKind::Color, Color::white()});
  // A sky set from code replaces the scene's at once, without a frame.
  EXPECT_EQ(world().system<RenderModel>().sky().name, "Noon");
}

TEST_F(RenderTest, SkyMaterialsAreChecked) {
  struct Case {
    const char* json;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {R"({"name": "A"})", "a sky material needs a \"color\", or \"top\" and \"bottom\""},
      {R"({"color": [1, 1, 1]})", "a sky material needs a \"name\""},
      {R"({"name": "A", "color": [1, 1, 1], "top": [0, 0, 0]})", "a sky material is either a \"color\" or a gradient"},
      {R"({"name": "A", "hue": 3})", "unknown key \"hue\" of a sky material"},
      {R"({"name": "A", "top": [1, 1], "bottom": [0, 0, 0]})", "expected an array of 4 numbers"},
  };
  for (const Case& c : cases) {
    LoadContext ctx(world(), "sky.json");
    SkyMaterial sky;
    try {
      Codec<SkyMaterial>::load(sky, Json::parse(c.json), ctx);
      // Reached only when load did not throw, so a description that is wrongly accepted fails the
      // test instead of passing in silence.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const LoadError& e) {
      // Looks for the problem anywhere in the message, so text around it does not matter.
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace jr
