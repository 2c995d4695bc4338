// Speed of UI pointer dispatch over a UI of 2,000 elements. Goal: under 50 µs per pointer event
// (a press or a release: the hit test and the delivery of its events). And ten fingers at once
// over the shipped level 1's UI (BM_Level1TenPointers...): goal under 20 µs for one frame's
// pointer stage (the frame's layout pass and the dispatch of all ten pointers, with the game's
// handlers: the joystick steering the player, the camera area turning the rig, the jump button).
//
// The UI: one canvas scaling with the screen, 40 panels in a grid, each with 25 buttons and their
// 25 labels, plus a screen-covering drag area as the canvas's first child: 2,041 elements below
// the canvas, all of them graphics. "per_event" is the mean time of one event. Pointer events
// meet the layout of the frame's layout pass, which runs once at the start of each frame's
// pointer stage whether or not there are events (and once more after the late hooks); its cost
// is measured on its own (BM_LayoutPass) and within a whole frame (BM_FrameWithADragMovement).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>
#include <string>

#include "engine/engine_kinds.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_kinds.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "game/game_statics.h"

namespace {

using namespace jr;

/// Receives the drags that start outside every button.
class DragSink : public Component {
 public:
  int drags = 0;
  void onDrag(const PointerEvent&) override { ++drags; }
};

struct BigUi {
  Registry registry;
  std::unique_ptr<World> world;
  int clicks = 0;
  int elements = 0;

  BigUi() {
    register_engine_kinds(registry);
    register_engine_ui_kinds(registry);
    registry.add<DragSink>("DragSink");
    world = std::make_unique<World>(registry);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    SceneObject& canvas = world->createObject("Canvas");
    canvas.addRect();
    auto* scaler = canvas.addComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    canvas.addComponent<Canvas>();
    SceneObject& cover = child(canvas, "DragArea");
    stretchToParent(*cover.rect());
    cover.addComponent<Image>()->color = Color::clear();
    cover.addComponent<DragSink>();
    for (int p = 0; p < 40; ++p) {
      SceneObject& panel = child(canvas, "Panel " + std::to_string(p));
      LayoutRect& pr = *panel.rect();
      pr.anchorMin = pr.anchorMax = Vector2::zero();
      pr.pivot = Vector2::zero();
      pr.anchoredPosition = {static_cast<float>(p % 8) * 160.f, static_cast<float>(p / 8) * 144.f};
      pr.sizeDelta = {150, 130};
      panel.addComponent<Image>();
      for (int b = 0; b < 25; ++b) {
        SceneObject& button = child(panel, "Button " + std::to_string(b));
        LayoutRect& br = *button.rect();
        br.anchorMin = {static_cast<float>(b % 5) / 5.f, static_cast<float>(b / 5) / 5.f};
        br.anchorMax = {static_cast<float>(b % 5 + 1) / 5.f, static_cast<float>(b / 5 + 1) / 5.f};
        br.sizeDelta = {-2, -2};
        button.addComponent<Image>();
        button.addComponent<Button>()->onClick.addListener([this] { ++clicks; });
        SceneObject& label = child(button, "Text");
        stretchToParent(*label.rect());
        label.addComponent<Text>()->setText(std::to_string(b));
      }
    }
    world->system<Ui>().update();
  }

  SceneObject& child(SceneObject& parent, const std::string& name) {
    SceneObject& o = world->createObject(name, &parent.transform());
    o.transform().setLocalScale(Vector3::one());
    o.addRect();
    ++elements;
    return o;
  }
};

void setEventCounters(benchmark::State& state, int eventsPerIteration) {
  state.SetItemsProcessed(state.iterations() * eventsPerIteration);
  state.counters["per_event"] =
      benchmark::Counter(static_cast<double>(state.iterations() * eventsPerIteration),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A tap on a button near the top of the drawing order: one press and one release.
void BM_TapOnAButton(benchmark::State& state) {
  BigUi ui;
  Ui& system = ui.world->system<Ui>();
  const Vector2 at{1160, 650};  // a button of the last panel, drawn last
  for (auto _ : state) {
    system.pointerDown(at);
    system.pointerUp(at);
  }
  if (ui.clicks != static_cast<int>(state.iterations())) state.SkipWithError("the tap missed its button");
  state.counters["elements"] = ui.elements;
  setEventCounters(state, 2);
}
BENCHMARK(BM_TapOnAButton);

// A tap where no button is: every graphic is tested before the drag area at the bottom is hit.
void BM_TapOnTheDragArea(benchmark::State& state) {
  BigUi ui;
  Ui& system = ui.world->system<Ui>();
  const Vector2 at{1270, 710};
  for (auto _ : state) {
    system.pointerDown(at);
    system.pointerUp(at);
  }
  state.counters["elements"] = ui.elements;
  setEventCounters(state, 2);
}
BENCHMARK(BM_TapOnTheDragArea);

// A whole frame (time per iteration) with one drag movement through the Input state: the frame's
// two layout passes and the drag event.
void BM_FrameWithADragMovement(benchmark::State& state) {
  BigUi ui;
  Input& in = ui.world->system<Input>();
  in.movePointer({1270, 710});
  in.setMouseButton(0, true);
  ui.world->frame(1.f / 60.f);
  float x = 1270;
  for (auto _ : state) {
    x = x > 700 ? x - 20 : 1270;
    in.movePointer({x, 700});
    ui.world->frame(1.f / 60.f);
  }
  if (!ui.world->system<Ui>().dragging()) state.SkipWithError("the drag did not begin");
}
BENCHMARK(BM_FrameWithADragMovement);

// One layout pass alone.
void BM_LayoutPass(benchmark::State& state) {
  BigUi ui;
  Ui& system = ui.world->system<Ui>();
  for (auto _ : state) system.update();
  state.counters["elements"] = ui.elements;
}
BENCHMARK(BM_LayoutPass);

// ---------------------------------------------------------------------------------------------
// Ten pointers over the shipped level 1

struct Level1Ui {
  Registry registry;
  std::unique_ptr<World> world;
  Vector2 stick, jump;
  std::vector<Vector2> area;  // spots where a press reaches the camera's drag area

  Level1Ui() {
    resetGameStatics();
    registerGameKinds(registry);
    WorldConfig config;
    config.assetRoot = JR_ASSET_DIR;
    world = std::make_unique<World>(registry, config);
    world->log().setSink([](std::string_view) {});
    installPresentationSystems(*world);
    world->loadScene(1);
    world->runFrames(3, 1.f / 60.f);
    Ui& ui = world->system<Ui>();
    stick = centre("Joystick");
    jump = centre("JumpButton");
    SceneObject* drag = world->find("DragArea");
    for (float y = 650; y > 300 && area.size() < 8; y -= 90) {
      for (float x = 500; x < 1000 && area.size() < 8; x += 120) {
        if (ui.raycast({x, y}) == drag) area.push_back({x, y});
      }
    }
  }
  ~Level1Ui() {
    world.reset();
    resetGameStatics();
  }
  Vector2 centre(const char* path) {
    SceneObject* o = world->find(path);
    if (!o || !o->rect()) return {};
    return world->system<Ui>().screenRect(*o->rect()).center();
  }
  /// Where pointer `i` of the ten rests: 0 on the stick, 1 on the jump button, the others on the
  /// drag area.
  Vector2 spot(int i) const { return i == 0 ? stick : i == 1 ? jump : area[static_cast<size_t>(i - 2)]; }
  bool ready() const { return area.size() == 8 && stick.x > 0 && jump.x > 0; }
};

// Ten fingers held, each moving every frame: the joystick and the camera area dragged, a finger
// resting on the jump button, seven more on the drag area (which follows its first finger).
void BM_Level1TenPointersMoving(benchmark::State& state) {
  Level1Ui level;
  if (!level.ready()) {
    state.SkipWithError("level 1 has no joystick, jump button or free drag area");
    return;
  }
  Input& in = level.world->system<Input>();
  Ui& ui = level.world->system<Ui>();
  for (int i = 0; i < 10; ++i) in.pointerDown(i, level.spot(i));
  ui.beginFrame();
  in.endFrame();
  float t = 0;
  for (auto _ : state) {
    t += 1;
    const Vector2 wobble{30.f * std::sin(t * 0.1f), 30.f * std::cos(t * 0.13f)};
    for (int i = 0; i < 10; ++i) in.pointerMove(i, level.spot(i) + (i == 1 ? wobble * 0.1f : wobble));
    ui.beginFrame();
    in.endFrame();
  }
  if (ui.pressedPointers() != 10 || !ui.dragging(0)) state.SkipWithError("the ten pointers are not all held and dragging");
  state.counters["pointers"] = 10;
}
BENCHMARK(BM_Level1TenPointersMoving)->Unit(benchmark::kMicrosecond);

// Ten fingers landing and lifting in one frame (a tap each): on the stick, the jump button (a
// jump request with its host call) and eight spots of the drag area.
void BM_Level1TenPointersTapping(benchmark::State& state) {
  Level1Ui level;
  if (!level.ready()) {
    state.SkipWithError("level 1 has no joystick, jump button or free drag area");
    return;
  }
  Input& in = level.world->system<Input>();
  Ui& ui = level.world->system<Ui>();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) in.pointerDown(i, level.spot(i));
    for (int i = 0; i < 10; ++i) in.pointerUp(i, level.spot(i));
    ui.beginFrame();
    in.endFrame();
  }
  if (ui.pressedPointers() != 0) state.SkipWithError("pointers stayed pressed");
  state.counters["pointers"] = 10;
}
BENCHMARK(BM_Level1TenPointersTapping)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
