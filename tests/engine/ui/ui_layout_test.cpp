// UI layout: layout rectangles resolved to screen rectangles at two screen sizes, canvas scaling,
// and how transforms and rectangles stay consistent.

#include <cmath>
#include <gtest/gtest.h>

#include "engine/ui/keep_inside_parent.h"
#include "ui_fixture.h"

namespace jr {
namespace {

using test::RectLayout;

// Compares each field to within a thousandth, since anchors, pivots and scale factors are applied
// in floats and the last bits may differ. The four checks don't stop the test, so one wrong
// rectangle reports all its bad fields, each labelled with the case's name.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// Position scales along with size because screen rectangles are measured from the screen's
// lower-left corner: {550, 330, 200, 100} at 1.5 becomes {825, 495, 300, 150}.
Rect scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

struct LayoutCase {
  const char* what;
  RectLayout layout;
  // Lower-left corner and size, with y upwards. The scaling test multiplies the same numbers by
  // its scale factor, so they must stay in canvas units.
  Rect at1280;  // on a 1280 x 720 screen, one unit per pixel
};

const std::vector<LayoutCase>& layoutCases() {
  // Size is the anchor span plus sizeDelta, and the pivot lands at its fraction of the anchor box
  // plus anchoredPosition. In the stretched case the size is 1280 - 40 by 720 - 40, and the pivot
  // is at (640 - 10, 360); taking off half the size gives the corner (10, 20), which leaves 30 on
  // the right. Built once and shared, so tests can match elements to cases by index.
  static const std::vector<LayoutCase> cases = {
      {"point anchors at the centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {200, 100}}, {550, 330, 200, 100}},
      {"stretched with insets 10/30 and 20/20", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, 0}, {-40, -40}}, {10, 20, 1240, 680}},
      {"band along the bottom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50}}, {0, 0, 1280, 50}},
      {"top right corner, pivot top right", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}}, {1170, 670, 100, 40}},
      {"left column, lower-left pivot", {{0, 0}, {0, 1}, {0, 0}, {20, 50}, {80, -100}}, {20, 50, 80, 620}},
  };
  return cases;
}

// GoogleTest builds a new fixture for each test, so screen sizes, canvases and registered kinds
// don't carry over from one test to the next.
struct UiLayoutTest : ::testing::Test {
  test::UiWorld pw;
  World& world() { return pw.world(); }
  Ui& ui() { return world().system<Ui>(); }
};

// Without a scaler a canvas unit is a pixel. The screen size isn't set here, so the expected
// values rely on the world starting at 1280 x 720.
TEST_F(UiLayoutTest, RectanglesOnAnOverlayCanvasAt1280x720) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  for (const LayoutCase& c : layoutCases()) {
    SceneObject& e = test::makeElement(world(), canvas, c.what, c.layout);
    expectRect(ui().screenRect(*e.rect()), c.at1280, c.what);
  }
}

struct ScreenCase {
  // The scale is what a 1280 x 720 reference should give. The sizes used with it are all 16:9, so
  // width and height agree on it: 1920 / 1280 and 1080 / 720 are both 1.5.
  float width, height, scale;
};

// The canvas and elements are built once and the screen is resized under them, so a scale or
// rectangle kept from the previous size would fail the next pass.
TEST_F(UiLayoutTest, RectanglesOnAScalingCanvasFollowTheScreenSize) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas", 0, true);
  std::vector<SceneObject*> elements;
  for (const LayoutCase& c : layoutCases()) elements.push_back(&test::makeElement(world(), canvas, c.what, c.layout));
  for (const ScreenCase& s : {ScreenCase{1280, 720, 1}, ScreenCase{1920, 1080, 1.5f}, ScreenCase{640, 360, 0.5f}}) {
    world().system<Screen>().setSize(s.width, s.height);
    EXPECT_FLOAT_EQ(canvas.getComponent<Canvas>()->scaleFactor(), s.scale);
    for (size_t i = 0; i < elements.size(); ++i) {
      // Elements were added in the order of the cases, so the index pairs each with its own
      // expectation.
      const LayoutCase& c = layoutCases()[i];
      expectRect(ui().screenRect(*elements[i]->rect()), scaled(c.at1280, s.scale),
                 std::string(c.what) + " at " + std::to_string(static_cast<int>(s.width)));
    }
  }
}

TEST_F(UiLayoutTest, ScalingMatchesWidthOrHeightOnOtherAspectRatios) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas", 0, true);
  auto* scaler = canvas.getComponent<CanvasScaler>();
  world().system<Screen>().setSize(1440, 720);
  auto* c = canvas.getComponent<Canvas>();
  // The width ratio is 1440 / 1280 = 1.125 and the height ratio 720 / 720 = 1. The scaler's
  // starting match follows the width, so the canvas is 1440 / 1.125 = 1280 units wide and 720 /
  // 1.125 = 640 high.
  EXPECT_FLOAT_EQ(c->scaleFactor(), 1.125f);
  EXPECT_EQ(c->size(), (Vector2{1280, 640}));
  scaler->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c->scaleFactor(), 1);
  scaler->matchWidthOrHeight = 0.5f;
  // Halfway is the geometric mean of the two ratios, about 1.0607. A plain average would be
  // 1.0625, which the tight tolerance rejects.
  EXPECT_NEAR(c->scaleFactor(), std::sqrt(1.125f), 1e-6f);
  scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  EXPECT_FLOAT_EQ(c->scaleFactor(), 2);
  // The scale factor is worked out when asked for, but the canvas's own rectangle and transform
  // are checked after a layout pass has written them.
  ui().update();
  EXPECT_EQ(canvas.rect()->sizeDelta, (Vector2{720, 360})) << "the canvas rectangle covers the screen in units";
  // The screen's centre in pixels. It only happens to equal the size in units above, because the
  // scale is 2.
  EXPECT_EQ(canvas.transform().position(), (Vector3{720, 360, 0}));
  EXPECT_EQ(canvas.transform().localScale(), (Vector3{2, 2, 2}));
}

TEST_F(UiLayoutTest, InsetFromAParentEdgeAndSizesWithCurrentAnchors) {
  for (const ScreenCase& s : {ScreenCase{1280, 720, 1}, ScreenCase{1920, 1080, 1.5f}}) {
    world().system<Screen>().setSize(s.width, s.height);
    SceneObject& canvas = test::makeCanvas(world(), "Canvas", 0, true);
    // An 800 x 600 centred panel sized through its anchors, as the panel builders do.
    SceneObject& panel = test::makeElement(world(), canvas, "TipPanel", {});
    setSizeWithCurrentAnchors(*panel.rect(), RectAxis::Vertical, 600);
    setSizeWithCurrentAnchors(*panel.rect(), RectAxis::Horizontal, 800);
    // A 225 x 75 button whose lower edge is 63 above the panel's bottom edge.
    SceneObject& button = test::makeElement(world(), panel, "Button", {});
    // Pins the vertical anchors to the parent's bottom edge and sets the height, leaving the
    // horizontal anchors centred. On screen the lower edge is 60 + 63 = 123 and the left edge 640
    // - 112.5 = 527.5.
    button.rect()->setInsetAndSizeFromParentEdge(RectEdge::Bottom, 63, 75);
    setSizeWithCurrentAnchors(*button.rect(), RectAxis::Horizontal, 225);
    // A whole-screen panel: the canvas's own layout size.
    SceneObject& pause = test::makeElement(world(), canvas, "PausePanel", {});
    // In canvas units, so 1280 x 720 at both screen sizes; the scale then brings the panel to the
    // full screen in pixels.
    const Vector2 canvasSize = ui().sizeOf(*canvas.rect());
    setSizeWithCurrentAnchors(*pause.rect(), RectAxis::Vertical, canvasSize.y);
    setSizeWithCurrentAnchors(*pause.rect(), RectAxis::Horizontal, canvasSize.x);
    // A zero-size label pinned 5 units from the top-left corner.
    SceneObject& mail = test::makeElement(world(), canvas, "Mail", {});
    // Each call sets one axis, so a corner takes two. Five units below the top of a 720-unit
    // canvas is y = 715.
    mail.rect()->setInsetAndSizeFromParentEdge(RectEdge::Left, 5, 0);
    mail.rect()->setInsetAndSizeFromParentEdge(RectEdge::Top, 5, 0);

    const std::string at = " at " + std::to_string(static_cast<int>(s.width));
    expectRect(ui().screenRect(*panel.rect()), scaled({240, 60, 800, 600}, s.scale), "panel" + at);
    expectRect(ui().screenRect(*button.rect()), scaled({527.5f, 123, 225, 75}, s.scale), "button" + at);
    expectRect(ui().screenRect(*pause.rect()), {0, 0, s.width, s.height}, "pause panel" + at);
    expectRect(ui().screenRect(*mail.rect()), scaled({5, 715, 0, 0}, s.scale), "mail label" + at);
    EXPECT_EQ(button.rect()->anchorMin, (Vector2{0.5f, 0}));
    EXPECT_EQ(ui().parentSizeOf(*button.rect()), (Vector2{800, 600}));
    // The next pass builds another canvas with the same name, so this one goes first, with a frame
    // run after it.
    world().destroy(canvas);
    world().frame(0.02f);
  }
}

TEST_F(UiLayoutTest, TransformsFollowRectanglesAndMovedTransformsMoveRectangles) {
  for (const ScreenCase& s : {ScreenCase{1280, 720, 1}, ScreenCase{1920, 1080, 1.5f}}) {
    world().system<Screen>().setSize(s.width, s.height);
    SceneObject& canvas = test::makeCanvas(world(), "Canvas", 0, true);
    SceneObject& area = test::makeElement(world(), canvas, "Joystick", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-400, -150}, {300, 300}});
    SceneObject& knob = test::makeElement(world(), area, "Knob", {});
    ui().update();
    const std::string at = " at " + std::to_string(static_cast<int>(s.width));
    // World positions are pivots in screen pixels.
    const Vector3 rest{(640 - 400) * s.scale, (360 - 150) * s.scale, 0};
    EXPECT_EQ(knob.transform().position(), rest) << at;
    EXPECT_EQ(knob.transform().localPosition(), Vector3::zero()) << at;
    // Code moves the knob in pixels: the rectangle follows at the next pass.
    knob.transform().setPosition(rest + Vector3{75, 30, 0});
    ui().update();
    // Pixels are turned back into canvas units: a move of (75, 30) at scale 1.5 is (50, 20) in the
    // rectangle.
    EXPECT_EQ(knob.rect()->anchoredPosition, (Vector2{75 / s.scale, 30 / s.scale})) << at;
    EXPECT_EQ(knob.transform().position(), (rest + Vector3{75, 30, 0})) << at;
    const Rect r = ui().screenRect(*knob.rect());
    EXPECT_NEAR(r.center().x, rest.x + 75, 1e-3f) << at;
    EXPECT_NEAR(r.width, 100 * s.scale, 1e-3f) << at;
    // A local position of zero puts the pivot back on the parent's.
    knob.transform().setLocalPosition(Vector3::zero());
    ui().update();
    EXPECT_EQ(knob.rect()->anchoredPosition, Vector2::zero()) << at;
    // Code changes the rectangle: the transform follows.
    knob.rect()->anchoredPosition = {-20, 0};
    ui().update();
    EXPECT_EQ(knob.transform().position(), (rest + Vector3{-20 * s.scale, 0, 0})) << at;
    // Moving the parent moves the child without touching the child's rectangle.
    area.rect()->anchoredPosition = {0, 0};
    ui().update();
    EXPECT_EQ(knob.rect()->anchoredPosition, (Vector2{-20, 0})) << at;
    // The area is now at the screen's centre and the knob keeps its offset of -20 units: (620,
    // 360) at scale 1, (930, 540) at 1.5.
    EXPECT_EQ(knob.transform().position(), (Vector3{640 * s.scale - 20 * s.scale, 360 * s.scale, 0})) << at;
    world().destroy(canvas);
    world().frame(0.02f);
  }
}

// An element shrinks about its pivot: 400 x 200 at half scale is 200 x 100 around (640, 360), with
// its corner at (540, 310). The child's own scale stays 1, yet it halves too and keeps to the
// panel's corner.
TEST_F(UiLayoutTest, LocalScaleShrinksAnElementOnScreen) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& panel = test::makeElement(world(), canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200}});
  SceneObject& child = test::makeElement(world(), panel, "Child", {{0, 0}, {0, 0}, {0, 0}, {}, {100, 100}});
  panel.transform().setLocalScale({0.5f, 0.5f, 0.5f});
  expectRect(ui().screenRect(*panel.rect()), {540, 310, 200, 100}, "panel");
  expectRect(ui().screenRect(*child.rect()), {540, 310, 50, 50}, "child");
}

/// Notes its object's world position when it is created and when it starts.
class PositionProbe : public Component {
 public:
  Vector3 atCreate, atStart;
  void onCreate() override { atCreate = transform().position(); }
  void onStart() override { atStart = transform().position(); }
};

TEST_F(UiLayoutTest, ALoadedCanvasHasItsTransformsInPlaceBeforeItsElementsHooks) {
  // The kind has to be registered before the load, since the scene file refers to it by name.
  pw.tw.registry.add<PositionProbe>("PositionProbe");
  test::TempDir dir;
  dir.write("ui.json", R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"kind": "Canvas"}], "children": [
    {"name": "Joystick", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 150], "sizeDelta": [300, 300]},
     "components": [{"kind": "Image"}],
     "children": [{"name": "Knob", "rect": {"sizeDelta": [100, 100]}, "components": [{"kind": "Image"}, {"kind": "PositionProbe"}]}]}]}]})");
  ASSERT_TRUE(world().loadSceneFile(dir.path() / "ui.json"));
  world().frame(0.02f);
  auto* probe = world().find("Canvas/Joystick/Knob")->getComponent<PositionProbe>();
  ASSERT_TRUE(probe);
  // The joystick's pivot is (200, 150) from the canvas's lower-left corner and the knob is centred
  // on it. Seeing this already in onCreate shows that layout ran before the hook, not merely
  // before the first frame.
  EXPECT_EQ(probe->atCreate, (Vector3{200, 150, 0}));
  EXPECT_EQ(probe->atStart, (Vector3{200, 150, 0}));
}

TEST_F(UiLayoutTest, ObjectsWithoutARectangleAreNotPartOfTheUi) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& plain = world().createObject("Plain", &canvas.transform());
  // Stretched anchors with no insets would fill a laid-out parent and put the pivot at its centre.
  // Here the parent has no rectangle, so the raycast at the screen's centre finds nothing and the
  // element just follows the plain object's transform.
  SceneObject& below = test::makeElement(world(), plain, "Below", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
  plain.transform().setPosition({5, 5, 0});
  ui().update();
  EXPECT_EQ(ui().raycast({640, 360}), nullptr);
  EXPECT_EQ(below.transform().position(), (Vector3{5, 5, 0})) << "not laid out";
}

TEST_F(UiLayoutTest, AnElementKeptInsideItsParentMovesTheLeastThatBringsItBackWhole) {
  struct Case {
    const char* what;
    RectLayout parent;       // on a 1280 x 720 canvas
    Vector2 pivot, placed;   // the element: 340 x 60 unless wider, centre anchors
    float width;
    // The anchoredPosition expected after the frame. With centre anchors, the parent's edges lie
    // at plus and minus half its size.
    Vector2 kept;
  };
  const RectLayout centred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1280, 720}};
  const RectLayout stretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-280, -120}};  // 1000 x 600
  // The right-edge case spans 500 to 840 against an edge at 640, so it moves back 200 to 300. The
  // 1400-wide one can't fit in 1280, so x stays at 900, while y is still handled: its top at 430
  // comes down to 360, giving 330. The stretched parent is 1280 - 280 = 1000 wide, so its edge is
  // at 500 and 400 becomes 160.
  const Case cases[] = {
      {"inside stays", centred, {0, 0.5f}, {100, 50}, 340, {100, 50}},
      {"past the right edge", centred, {0, 0.5f}, {500, 0}, 340, {300, 0}},
      {"past the left edge, pivot right", centred, {1, 0.5f}, {-600, 0}, 340, {-300, 0}},
      {"below the bottom", centred, {0.5f, 0.5f}, {0, -400}, 340, {0, -330}},
      {"wider than the parent: x left alone", centred, {0.5f, 0.5f}, {900, 400}, 1400, {900, 330}},
      {"a stretched parent's size", stretched, {0, 0.5f}, {400, 0}, 340, {160, 0}},
  };
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  for (const Case& c : cases) {
    SceneObject& parent = test::makeElement(world(), canvas, std::string("Parent ") + c.what, c.parent, false);
    SceneObject& panel = test::makeElement(world(), parent, c.what, {{0.5f, 0.5f}, {0.5f, 0.5f}, c.pivot, c.placed, {c.width, 60}});
    panel.addComponent<KeepInsideParent>();
  }
  // One frame serves all the cases, since each element has a parent of its own.
  world().frame(0.02f);
  for (const Case& c : cases) {
    // Case names form part of the lookup path, so they must be unique and must not contain a
    // slash.
    const LayoutRect* rect = world().find(std::string("Canvas/Parent ") + c.what + "/" + c.what)->rect();
    EXPECT_NEAR(rect->anchoredPosition.x, c.kept.x, 1e-3f) << c.what;
    EXPECT_NEAR(rect->anchoredPosition.y, c.kept.y, 1e-3f) << c.what;
  }
}

}  // namespace
}  // namespace jr
