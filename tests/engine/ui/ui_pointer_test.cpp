// Pointer dispatch: which element takes a press, clicks, drags that keep their element, the
// screen-covering drag area, and the controls' events.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace jr {
namespace {

using test::RectLayout;

/// Writes the drag events it receives, with the pointer position.
class DragProbe : public Component {
 public:
  std::vector<std::string> events;
  // Positions go through formatFloat, so whole numbers read without decimals. The expected
  // strings, such as "begin 260,230", depend on this exact form.
  void note(const char* what, const PointerEvent& e) {
    events.push_back(std::string(what) + " " + formatFloat(e.position.x) + "," + formatFloat(e.position.y));
  }
  void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
  void onDrag(const PointerEvent& e) override { note("drag", e); }
  void onEndDrag(const PointerEvent& e) override { note("end", e); }
};

/// Writes presses, releases and clicks.
class PressProbe : public Component {
 public:
  std::vector<std::string> events;
  void onPointerDown(const PointerEvent&) override { events.push_back("down"); }
  void onPointerUp(const PointerEvent&) override { events.push_back("up"); }
  void onPointerClick(const PointerEvent&) override { events.push_back("click"); }
};

/// Writes every pointer event it receives with its pointer id and position, into a list it may
/// share with other recorders.
class PointerRecorder : public Component {
 public:
  // Not owned. It must be set before the first event arrives, since note() writes through it
  // without a check.
  std::vector<std::string>* out = nullptr;
  std::string name;
  // A line reads like "jump P4 down 1100,180". ofPointer() searches for the id with a blank on
  // each side, so a change of this format has to be made there too.
  void note(const char* what, const PointerEvent& e) {
    out->push_back(name + " P" + std::to_string(e.pointerId) + " " + what + " " + formatFloat(e.position.x) + "," +
                   formatFloat(e.position.y));
  }
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }
  void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
  void onDrag(const PointerEvent& e) override { note("drag", e); }
  void onEndDrag(const PointerEvent& e) override { note("end", e); }
};

struct UiPointerTest : ::testing::Test {
  test::UiWorld pw;
  // Runs before each test body, so the three probe kinds are registered by the time a test adds
  // one to an object.
  UiPointerTest() {
    pw.tw.registry.add<DragProbe>("DragProbe");
    pw.tw.registry.add<PressProbe>("PressProbe");
    pw.tw.registry.add<PointerRecorder>("PointerRecorder");
  }
  World& world() { return pw.world(); }
  Ui& ui() { return world().system<Ui>(); }
  // Goes straight to the Ui instead of through Input, so the result can be checked at once,
  // without running a frame.
  void tap(Vector2 p) {
    ui().pointerDown(p);
    ui().pointerUp(p);
  }
  // The first point is the press and the later ones are moves. The release comes at the last point
  // again, so that point gets both a move and an up. The path needs at least one point; with
  // exactly one it is the same as tap().
  void drag(std::initializer_list<Vector2> path) {
    auto it = path.begin();
    ui().pointerDown(*it);
    for (++it; it != path.end(); ++it) ui().pointerMove(*it);
    ui().pointerUp(*(path.end() - 1));
  }
};

TEST_F(UiPointerTest, AClickOnOverlappingButtonsReachesOnlyTheTopOne) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  int below = 0, above = 0;
  // Offsets count from the canvas centre, 640,360 on the 1280 x 720 screen. This button spans x
  // 540..740 and the next one 640..840, so x 690 lies on both and x 560 on this one alone.
  test::makeButton(world(), canvas, "Below", {0, 0}, {200, 200}, &below);
  test::makeButton(world(), canvas, "Above", {100, 0}, {200, 200}, &above);  // later sibling: on top
  tap({690, 360});  // both cover it
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  tap({560, 360});  // only the lower one
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
}

TEST_F(UiPointerTest, CanvasSortOrderDecidesBeforeHierarchyOrder) {
  SceneObject& front = test::makeCanvas(world(), "Front", 10);
  SceneObject& back = test::makeCanvas(world(), "Back", 0);  // enabled later, lower order
  int f = 0, b = 0;
  test::makeButton(world(), front, "F", {0, 0}, {100, 100}, &f);
  test::makeButton(world(), back, "B", {0, 0}, {100, 100}, &b);
  tap({640, 360});
  EXPECT_EQ(f, 1);
  EXPECT_EQ(b, 0);
  back.getComponent<Canvas>()->sortOrder = 10;  // equal orders: the one enabled later is on top
  tap({640, 360});
  EXPECT_EQ(b, 1);
  // A negative order sorts below a positive one. The orders are written straight to the fields
  // between taps, so the next tap has to see the new values without being told.
  back.getComponent<Canvas>()->sortOrder = 32767;
  front.getComponent<Canvas>()->sortOrder = -5;
  tap({640, 360});
  EXPECT_EQ(b, 2);
  EXPECT_EQ(f, 1);
  ASSERT_EQ(ui().canvases().size(), 2u);
  // The list runs from the bottom canvas to the top one, so the canvas that took the last tap is
  // at its end.
  EXPECT_EQ(ui().canvases().back(), back.getComponent<Canvas>());
}

TEST_F(UiPointerTest, NonInteractableOrDisabledButtonsGetNoClickAndStillCover) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  int below = 0, above = 0;
  // This button surrounds the smaller one on all sides, so it would count the tap at the centre if
  // the upper button were skipped.
  test::makeButton(world(), canvas, "Below", {0, 0}, {300, 300}, &below);
  Button* top = test::makeButton(world(), canvas, "Above", {0, 0}, {100, 100}, &above);
  top->setInteractable(false);
  tap({640, 360});
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0) << "a button that is not interactable still covers what is below it";
  // A click made from code obeys the interactable flag just as a tap does.
  top->click();
  EXPECT_EQ(above, 0);
  top->setInteractable(true);
  // The search for a handler climbs from the element that was hit through its parents. The lower
  // button is a sibling and not a parent, so it gets no click either.
  top->setEnabled(false);  // switched off: its image still covers, no handler is found
  tap({640, 360});
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);
  top->setEnabled(true);
  tap({640, 360});
  EXPECT_EQ(above, 1);
  // Deactivating the object takes its image out of the hit test as well, unlike switching off the
  // button component alone, so the tap now reaches the lower button.
  top->object().setActive(false);
  tap({640, 360});
  EXPECT_EQ(below, 1) << "an inactive element takes nothing";
}

TEST_F(UiPointerTest, EventsGoUpToTheNearestHandler) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  int clicks = 0;
  Button* button = test::makeButton(world(), canvas, "Button", {0, 0}, {200, 80}, &clicks);
  // Anchors from 0,0 to 1,1 with no size of its own stretch the label over the whole button, so it
  // lies under the tap and the event has to climb one level.
  SceneObject& label = test::makeElement(world(), button->object(), "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}, false);
  label.addComponent<Text>()->setText("好的");
  tap({640, 360});
  EXPECT_EQ(clicks, 1) << "the label's button takes the click";
  // A disabled button lets the event go on to a handler further up.
  int outer = 0;
  Button* panelButton = test::makeButton(world(), canvas, "Panel", {0, 200}, {400, 200}, &outer);
  // Sits at the panel's centre, 640,560, and shares its counter with the first button. That
  // counter staying at 1 shows that the disabled button took nothing.
  Button* inner = test::makeButton(world(), panelButton->object(), "Inner", {0, 0}, {100, 50}, &clicks);
  inner->setEnabled(false);
  tap({640, 560});
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, AClickNeedsTheReleaseOnTheSameButton) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  int a = 0, b = 0;
  test::makeButton(world(), canvas, "A", {-200, 0}, {100, 100}, &a);
  test::makeButton(world(), canvas, "B", {200, 0}, {100, 100}, &b);
  // The buttons are centred at x 440 and x 840, each 100 wide. The press lands on the first and
  // the release on the second, so neither has both halves of a click.
  drag({{440, 360}, {840, 360}});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  drag({{440, 360}, {445, 362}, {441, 360}});  // small movement within the button
  EXPECT_EQ(a, 1);
}

TEST_F(UiPointerTest, ADragKeepsGoingToItsElementWhenThePointerLeavesIt) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& area = test::makeElement(world(), canvas, "Joystick", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {200, 200}});
  auto* probe = area.addComponent<DragProbe>();
  // Anchored to the upper right corner, it covers x 880..1280 and y 320..720. The drag's last two
  // points lie inside it, so it would record something if the target were looked up again on each
  // move.
  SceneObject& other = test::makeElement(world(), canvas, "Other", {{1, 1}, {1, 1}, {1, 1}, {}, {400, 400}});
  auto* otherProbe = other.addComponent<DragProbe>();
  drag({{200, 200}, {205, 200}, {260, 230}, {1100, 600}, {1150, 650}});
  // The move of 5 to 205,200 is too short to begin a drag and leaves no trace. The move that does
  // begin it reports "begin" and then "drag" at the same position, and the release reports "end"
  // at the last point.
  EXPECT_EQ(probe->events, (std::vector<std::string>{"begin 260,230", "drag 260,230", "drag 1100,600", "drag 1150,650", "end 1150,650"}));
  EXPECT_TRUE(otherProbe->events.empty());
  EXPECT_FALSE(ui().pointerPressed());
}

TEST_F(UiPointerTest, ADragOutsideTheJoystickReachesTheScreenCoveringArea) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  // Made before the joystick and the jump button, so both lie above it and it gets just the
  // presses that miss them.
  SceneObject& cover = test::makeElement(world(), canvas, "DragArea", {});
  stretchToParent(*cover.rect());
  // A fully transparent image still takes pointers, which is what lets an invisible element cover
  // the screen. The raycast near the upper left corner at the end of the test depends on it too.
  cover.getComponent<Image>()->color = Color::clear();
  auto* orbit = cover.addComponent<DragProbe>();
  SceneObject& joystick = test::makeElement(world(), canvas, "Joystick", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {200, 200}});
  auto* stick = joystick.addComponent<DragProbe>();
  int jumps = 0;
  test::makeButton(world(), canvas, "Jump", {500, -250}, {120, 120}, &jumps);
  // Starts outside the joystick (100..300 both ways) and the jump button (x 1080..1200, y
  // 50..170). One move long enough to begin the drag gives three events: begin, drag and end.
  drag({{900, 400}, {950, 420}});
  drag({{200, 200}, {230, 200}});
  tap({1140, 110});
  EXPECT_EQ(orbit->events, (std::vector<std::string>{"begin 950,420", "drag 950,420", "end 950,420"}));
  EXPECT_EQ(stick->events, (std::vector<std::string>{"begin 230,200", "drag 230,200", "end 230,200"}));
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(ui().raycast({10, 710}), &cover);
}

TEST_F(UiPointerTest, ADragThatTakesThePressAwayEndsThePressWithoutAClick) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& area = test::makeElement(world(), canvas, "Area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
  auto* dragProbe = area.addComponent<DragProbe>();
  // The pad handles presses but not drags, and its parent handles drags but not presses. One
  // pointer therefore has two different targets, found by separate climbs from the same element.
  SceneObject& pad = test::makeElement(world(), area, "Pad", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100}});
  auto* press = pad.addComponent<PressProbe>();
  drag({{640, 360}, {700, 360}, {640, 360}});
  // The pad gets its "up" without a click, even though the pointer is released over it again at
  // 640,360.
  EXPECT_EQ(press->events, (std::vector<std::string>{"down", "up"}));
  // The four are begin and drag for the move to 700, drag for the move back, and end for the
  // release.
  EXPECT_EQ(dragProbe->events.size(), 4u);
  tap({640, 360});
  EXPECT_EQ(press->events, (std::vector<std::string>{"down", "up", "down", "up", "click"}));
}

TEST_F(UiPointerTest, InputPressesAreDispatchedAtTheStartOfTheFrame) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  int clicks = 0;
  test::makeButton(world(), canvas, "Button", {0, 0}, {100, 100}, &clicks);
  // With anchors and pivot at 0,0 it covers 0..300 both ways in the lower left corner, clear of
  // the button at the centre.
  SceneObject& area = test::makeElement(world(), canvas, "Area", {{0, 0}, {0, 0}, {0, 0}, {}, {300, 300}});
  auto* probe = area.addComponent<DragProbe>();
  Input& in = world().system<Input>();
  in.movePointer({640, 360});
  in.setMouseButton(0, true);
  in.setMouseButton(0, false);  // a tap between two frames
  // Input has only queued the press and the release so far. Both are kept and handed on in order
  // by the next frame, so a tap shorter than a frame still counts.
  EXPECT_EQ(clicks, 0);
  world().frame(0.02f);
  EXPECT_EQ(clicks, 1);
  in.movePointer({100, 100});
  in.setMouseButton(0, true);
  world().frame(0.02f);
  in.movePointer({150, 100});
  world().frame(0.02f);
  in.movePointer({150, 130});
  world().frame(0.02f);
  in.setMouseButton(0, false);
  world().frame(0.02f);
  // The press at 100,100 leaves no entry because DragProbe records drags alone. Each later frame
  // passes on the position set before it, and the release uses the last one, 150,130.
  EXPECT_EQ(probe->events, (std::vector<std::string>{"begin 150,100", "drag 150,100", "drag 150,130", "end 150,130"}));
}

TEST_F(UiPointerTest, SliderListenersHearOnlyChangesAfterTheyWereAttached) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& o = test::makeElement(world(), canvas, "Slider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40}});
  auto* slider = o.addComponent<Slider>();
  slider->setMaxValue(10);
  slider->setWholeNumbers(true);
  slider->setValue(6);  // before any listener: reaches nobody
  std::vector<float> first, second;
  slider->onValueChanged.addListener([&first](float v) { first.push_back(v); });
  slider->setValue(6);  // no change, no event
  slider->setValue(3.4f);
  slider->onValueChanged.addListener([&second](float v) { second.push_back(v); });
  slider->setValue(42);
  // With whole numbers on, 3.4 becomes 3, and 42 is clamped to the maximum of 10. Listeners get
  // the value after rounding and clamping, not the one passed in.
  EXPECT_EQ(first, (std::vector<float>{3, 10}));
  EXPECT_EQ(second, (std::vector<float>{10}));
  // A press and a drag on the slider set it from the pointer (440 .. 840 across).
  drag({{540, 360}, {560, 360}, {800, 360}, {2000, 360}});
  // The value is (x - 440) / 400 * 10. So 540 gives 2.5, which comes out as 2, then 560 gives 3
  // and 800 gives 9, while 2000 lies past the end and is clamped to 10. The release adds no event,
  // as the value is already 10.
  EXPECT_EQ(first, (std::vector<float>{3, 10, 2, 3, 9, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 10);
  // A smaller range moves the value, which is a change too.
  slider->setMaxValue(5);
  EXPECT_EQ(first.back(), 5);
  slider->setInteractable(false);
  drag({{440, 360}, {460, 360}});
  EXPECT_FLOAT_EQ(slider->value(), 5);
  slider->setValueWithoutNotify(1);
  // The seven are the six above and the 5 from the smaller range. Neither the drag on the slider
  // while it was not interactable nor setValueWithoutNotify added one.
  EXPECT_EQ(first.size(), 7u);
}

TEST_F(UiPointerTest, SliderDriveItsFillAndHandle) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& o = test::makeElement(world(), canvas, "Slider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40}});
  SceneObject& fill = test::makeElement(world(), o, "Fill", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {}});
  SceneObject& handle = test::makeElement(world(), o, "Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {20, 0}});
  auto* slider = o.addComponent<Slider>();
  // Both rects are set before setValue, which then moves them through their anchors: the fill's
  // right edge and the handle go to the value's share of the width, and the vertical anchors keep
  // 0 and 1.
  slider->fillRect = fill.rect();
  slider->handleRect = handle.rect();
  slider->setValue(0.25f);
  EXPECT_EQ(fill.rect()->anchorMax, (Vector2{0.25f, 1}));
  EXPECT_EQ(handle.rect()->anchorMin, (Vector2{0.25f, 0}));
  // A quarter of the 400 wide slider that starts at x 440 is 440 + 100 = 540.
  EXPECT_NEAR(ui().screenRect(*handle.rect()).center().x, 540, 1e-3f);
}

TEST_F(UiPointerTest, TogglesFlipOnClicksAndRaiseOnlyRealChanges) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& o = test::makeElement(world(), canvas, "Toggle", {});
  SceneObject& check = test::makeElement(world(), o, "Checkmark", {}, true);
  auto* toggle = o.addComponent<Toggle>();
  toggle->graphic = check.getComponent<Image>();
  toggle->setIsOn(false);  // no listener yet
  std::vector<bool> heard;
  toggle->onValueChanged.addListener([&heard](bool on) { heard.push_back(on); });
  toggle->setIsOn(false);
  tap({640, 360});
  tap({640, 360});
  toggle->setIsOnWithoutNotify(true);
  // The two taps are the only changes heard: setting false again changes nothing, and the call
  // without notification stays silent.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(toggle->isOn());
  // The checkmark follows the state even when the listeners are not told, so the graphic cannot
  // drift from isOn().
  EXPECT_TRUE(check.getComponent<Image>()->enabled());
  toggle->setIsOn(false);
  EXPECT_FALSE(check.getComponent<Image>()->enabled());
  toggle->setInteractable(false);
  tap({640, 360});
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(UiPointerTest, DropdownOpensAListAndAClickedRowSelectsItsOption) {
  for (const float scale : {1.f, 1.5f}) {
    world().system<Screen>().setSize(1280 * scale, 720 * scale);
    SceneObject& canvas = test::makeCanvas(world(), "Canvas", 0, true);
    SceneObject& o = test::makeElement(world(), canvas, "Skyboxes", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {300, 40}});
    SceneObject& caption = test::makeElement(world(), o, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}, false);
    auto* dropdown = o.addComponent<Dropdown>();
    dropdown->captionText = caption.addComponent<Text>();
    dropdown->options = {"Day", "Dusk", "Night"};
    // Puts the text of the selected option into the caption. The value is still 0 here, so that is
    // the first entry, "Day".
    dropdown->refreshShownValue();
    EXPECT_EQ(dropdown->captionText->text(), "Day");
    std::vector<int> heard;
    dropdown->onValueChanged.addListener([&heard](int i) { heard.push_back(i); });
    // The drop-down spans y 540..580 (in units); its rows open below it, 40 high each.
    const auto at = [scale](float x, float y) { return Vector2{x * scale, y * scale}; };
    tap(at(640, 560));
    ASSERT_TRUE(dropdown->isExpanded());
    tap(at(640, 460));  // third row: 460..500
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(heard, (std::vector<int>{2}));
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text(), "Night");
    world().frame(0.02f);  // the list objects go at the end of the frame
    // The list hangs directly under the canvas and not under the drop-down, hence this path.
    EXPECT_EQ(world().find("Canvas/Dropdown List"), nullptr);
    tap(at(640, 560));
    tap(at(100, 100));  // anywhere else closes it without a change
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(heard.size(), 1u);
    // 7 is clamped to the last index, 2, which is already selected, so no event is raised. The
    // final list of {2, 0} relies on that.
    dropdown->setValue(7);
    EXPECT_EQ(dropdown->value(), 2) << "clamped to the options";
    dropdown->setValue(0);
    EXPECT_EQ(heard, (std::vector<int>{2, 0}));
    // The next pass builds another object named "Canvas", so this one has to be gone before paths
    // are looked up again. The frame that follows completes the removal.
    world().destroy(canvas);
    world().frame(0.02f);
  }
}

// ---------------------------------------------------------------------------------------------
// Several pointers

/// One press, movement or release of a pointer before a given frame.
struct PointerStep {
  // The step is fed to Input just before this frame runs, counting from 0.
  int frame;
  int pointer;
  char action;  // 'd' down, 'm' move, 'u' up, 'c' cancel
  // Not used by a cancel, which carries no position.
  Vector2 at;
};

/// A screen-covering drag area, a joystick-like drag area at the lower left and a button at the
/// lower right, each recording into `events`; then the steps through the Input, frame by frame,
/// for the pointers in `only` (all when empty).
std::vector<std::string> playPointers(const std::vector<PointerStep>& steps, const std::vector<int>& only = {}) {
  // Each call builds its own world, so a run with one pointer and a run with several share no
  // state and their results can be compared.
  test::UiWorld pw;
  pw.tw.registry.add<PointerRecorder>("PointerRecorder");
  World& w = pw.world();
  std::vector<std::string> events;
  SceneObject& canvas = test::makeCanvas(w, "Canvas");
  auto record = [&events](SceneObject& o, const char* name) {
    auto* r = o.addComponent<PointerRecorder>();
    r->out = &events;
    r->name = name;
  };
  // Made first, so the stick and the jump button lie above it and it gets what misses them.
  SceneObject& cover = test::makeElement(w, canvas, "DragArea", {});
  stretchToParent(*cover.rect());
  record(cover, "area");
  record(test::makeElement(w, canvas, "Stick", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {260, 260}}), "stick");
  // Anchored to the lower right corner: its centre is at 1280 - 180 = 1100 across and 180 up, the
  // point the steps press.
  record(test::makeElement(w, canvas, "Jump", {{1, 0}, {1, 0}, {0.5f, 0.5f}, {-180, 180}, {170, 170}}), "jump");
  Input& in = w.system<Input>();
  int last = 0;
  // Taken over all the steps, even those that `only` leaves out, so a run with a single pointer
  // goes through as many frames as the full one.
  for (const PointerStep& s : steps) last = std::max(last, s.frame);
  for (int f = 0; f <= last; ++f) {
    // The whole list is scanned for each frame, so steps may be grouped by pointer instead of
    // sorted by frame. Steps of the same frame are fed in list order, which lets a release follow
    // its press.
    for (const PointerStep& s : steps) {
      if (s.frame != f || (!only.empty() && std::find(only.begin(), only.end(), s.pointer) == only.end())) continue;
      switch (s.action) {
        case 'd': in.pointerDown(s.pointer, s.at); break;
        case 'm': in.pointerMove(s.pointer, s.at); break;
        case 'u': in.pointerUp(s.pointer, s.at); break;
        default: in.pointerCancel(s.pointer); break;
      }
    }
    w.frame(0.02f);
  }
  return events;
}

std::vector<std::string> ofPointer(const std::vector<std::string>& events, int pointer) {
  std::vector<std::string> out;
  // The blank after the number keeps pointer 1 from also matching pointer 10.
  const std::string tag = " P" + std::to_string(pointer) + " ";
  for (const std::string& e : events) {
    if (e.find(tag) != std::string::npos) out.push_back(e);
  }
  return out;
}

TEST(UiPointers, EachOfSeveralPointersGetsExactlyTheEventsItWouldGetAlone) {
  // Pointer 1 holds and moves the stick throughout, pointer 4 taps the jump button twice and
  // pointer 2 drags the area; pointer 0 (the mouse) taps the area once in the middle.
  const std::vector<PointerStep> steps = {
      {0, 1, 'd', {200, 200}},  {1, 1, 'm', {240, 210}}, {2, 1, 'm', {260, 240}}, {6, 1, 'm', {300, 250}},
      {8, 1, 'u', {300, 250}},  {1, 4, 'd', {1100, 180}}, {2, 4, 'u', {1102, 181}}, {4, 4, 'd', {1100, 180}},
      {4, 4, 'u', {1100, 180}}, {2, 2, 'd', {800, 500}},  {3, 2, 'm', {850, 520}}, {4, 2, 'm', {900, 540}},
      {5, 2, 'm', {905, 540}},  {7, 2, 'u', {905, 540}},  {3, 0, 'd', {640, 360}}, {3, 0, 'u', {640, 360}},
  };
  const std::vector<std::string> together = playPointers(steps);
  for (int pointer : {0, 1, 2, 4}) {
    const std::vector<std::string> alone = playPointers(steps, {pointer});
    // Without this check, a pointer that got no events in either run would pass the comparison
    // below, as two empty lists are equal.
    EXPECT_FALSE(alone.empty()) << pointer;
    EXPECT_EQ(ofPointer(together, pointer), alone) << "pointer " << pointer;
  }
  // The first tap moves from 1100,180 to 1102,181 and still clicks, at the place of the release.
  // The second goes down and up before the same frame and loses nothing.
  EXPECT_EQ(ofPointer(together, 4), (std::vector<std::string>{"jump P4 down 1100,180", "jump P4 up 1102,181",
                                                              "jump P4 click 1102,181", "jump P4 down 1100,180",
                                                              "jump P4 up 1100,180", "jump P4 click 1100,180"}));
  EXPECT_EQ(ofPointer(together, 1).back(), "stick P1 end 300,250");
}

TEST(UiPointers, ReleasingOnePointerLeavesTheOthersDragsGoing) {
  const std::vector<std::string> events = playPointers({
      {0, 1, 'd', {200, 200}}, {0, 2, 'd', {800, 500}}, {1, 1, 'm', {240, 200}}, {1, 2, 'm', {840, 500}},
      {2, 2, 'u', {840, 500}}, {3, 1, 'm', {260, 200}}, {4, 1, 'm', {270, 200}},
  });
  EXPECT_EQ(ofPointer(events, 2).back(), "area P2 end 840,500");
  // Pointer 1 is still held when the steps run out, so its list stops at a drag with no up or end.
  // Its moves in frames 3 and 4 come after the other pointer's release in frame 2.
  EXPECT_EQ(ofPointer(events, 1), (std::vector<std::string>{"stick P1 down 200,200", "stick P1 begin 240,200",
                                                            "stick P1 drag 240,200", "stick P1 drag 260,200",
                                                            "stick P1 drag 270,200"}));
}

TEST(UiPointers, ACancelledPointerEndsItsPressAndDragWithoutAClick) {
  const std::vector<std::string> events = playPointers({
      {0, 3, 'd', {1100, 180}}, {1, 3, 'c', {}}, {1, 5, 'd', {200, 200}}, {2, 5, 'm', {260, 200}}, {3, 5, 'c', {}},
  });
  // A cancel has no position of its own, so the closing events carry the last known one: the press
  // point for pointer 3 and the last move for pointer 5. The up comes before the end of the drag.
  EXPECT_EQ(events, (std::vector<std::string>{"jump P3 down 1100,180", "jump P3 up 1100,180", "stick P5 down 200,200",
                                              "stick P5 begin 260,200", "stick P5 drag 260,200", "stick P5 up 260,200",
                                              "stick P5 end 260,200"}));
}

TEST(UiPointers, APointerReleasedAndPressedAgainBetweenTwoFramesMakesBothPresses) {
  const std::vector<std::string> events = playPointers({
      {0, 1, 'd', {1100, 180}}, {0, 1, 'u', {1100, 180}}, {0, 1, 'd', {200, 200}}, {1, 1, 'm', {240, 200}},
  });
  // Three steps of one pointer fall before frame 0. The first press is finished, click included,
  // before the second begins on the stick, so keeping just the newest state of a pointer would
  // lose the jump.
  EXPECT_EQ(events, (std::vector<std::string>{"jump P1 down 1100,180", "jump P1 up 1100,180", "jump P1 click 1100,180",
                                              "stick P1 down 200,200", "stick P1 begin 240,200", "stick P1 drag 240,200"}));
}

TEST_F(UiPointerTest, AButtonPressedByTwoPointersStaysPressedUntilBothLetGo) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  int clicks = 0;
  Button* button = test::makeButton(world(), canvas, "Button", {0, 0}, {200, 200}, &clicks);
  ui().pointerDown(1, {600, 360});
  ui().pointerDown(2, {680, 360});
  EXPECT_TRUE(button->isPressed());
  ui().pointerUp(1, {600, 360});
  EXPECT_TRUE(button->isPressed()) << "pointer 2 still holds it";
  // Each pointer makes its own click on release, even while another one still holds the button.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui().pressedPointers(), 1u);
  ui().pointerUp(2, {680, 360});
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(clicks, 2);
  ui().pointerDown(3, {600, 360});
  // Switching interaction off in the middle of a press drops the pressed state at once, and the
  // release that follows makes no click.
  button->setInteractable(false);
  EXPECT_FALSE(button->isPressed());
  ui().pointerUp(3, {600, 360});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiPointerTest, ASliderFollowsThePointerThatPressedItFirst) {
  SceneObject& canvas = test::makeCanvas(world(), "Canvas");
  SceneObject& o = test::makeElement(world(), canvas, "Slider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40}});
  auto* slider = o.addComponent<Slider>();
  slider->setMaxValue(10);  // 440 .. 840 across
  ui().pointerDown(1, {540, 360});
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  // At 800 this press would set 9, and the move to 820 would set 9.5, if the slider listened to
  // it.
  ui().pointerDown(2, {800, 360});
  ui().pointerMove(2, {820, 360});
  EXPECT_FLOAT_EQ(slider->value(), 2.5f) << "the second pointer does not move it";
  ui().pointerMove(1, {640, 360});
  EXPECT_FLOAT_EQ(slider->value(), 5.f);
  ui().pointerUp(1, {640, 360});
  // x 740 stands for 7.5, but this press began while the first pointer held the slider, so it
  // stays ignored until it is let go.
  ui().pointerMove(2, {740, 360});
  EXPECT_FLOAT_EQ(slider->value(), 5.f) << "nor after the first let go";
  ui().pointerUp(2, {740, 360});
  ui().pointerDown(2, {740, 360});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f) << "a new press does";
  ui().pointerUp(2, {740, 360});
}

TEST_F(UiPointerTest, DrawListIsInDrawingOrder) {
  SceneObject& top = test::makeCanvas(world(), "Top", 5);
  SceneObject& bottom = test::makeCanvas(world(), "Bottom", 0);
  SceneObject& a = test::makeElement(world(), top, "A", {});
  SceneObject& b = test::makeElement(world(), bottom, "B", {});
  SceneObject& c = test::makeElement(world(), b, "C", {});
  SceneObject& d = test::makeElement(world(), bottom, "D", {});
  d.getComponent<Image>()->setEnabled(false);
  std::vector<const SceneObject*> order;
  for (const Ui::DrawItem& item : ui().drawList()) order.push_back(&item.graphic->object());
  // The canvas with the lower order comes first although it was made later. Within a canvas a
  // parent comes before its child, so the child is drawn over it. The element whose image is
  // switched off is left out.
  EXPECT_EQ(order, (std::vector<const SceneObject*>{&b, &c, &a}));
}

}  // namespace
}  // namespace jr
