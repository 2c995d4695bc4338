#pragma once
// The UI system: lays out every canvas, keeps UI transforms and layout rectangles consistent,
// and turns the pointer into pointer events on UI elements.
//
// Layout. Each element's rectangle is resolved in its parent's rectangle (LayoutRect::rectIn),
// from the canvas's full-screen rectangle down. Only objects that have a layout rectangle take
// part; an object without one, and everything below it, is not part of the UI. Screen rectangles
// are in pixels with the origin at the lower left; they follow the transforms, so a local scale
// (a panel popping in) shrinks an element and its children on screen. Rotations are not applied
// to rectangles.
//
// Transforms and layout rectangles. A UI object's transform has its world position at the
// element's pivot in screen pixels and its local position at the pivot relative to the parent's
// pivot (in the parent's layout units). The layout rectangle is the truth: at every layout pass
// the UI writes the local x and y that the rectangle gives (z is kept). The one exception is a
// transform that code moved since the previous pass (its local x or y is no longer the value the
// UI wrote or last saw): then that move is taken into the rectangle (its anchored position shifts
// by the same amount) and the transform stays where code put it. So game code may move an element
// either way, e.g. set a knob's world position to a pixel position, or its local position to
// (0, 0, 0) to put its pivot on its parent's pivot. An element seen for the first time follows its
// rectangle. Layout passes run: when a canvas is enabled (over that canvas, before its elements'
// creation and first-frame hooks), in the subsystems' beginFrame stage before pointer dispatch,
// after the late hooks (afterLateFrame), and whenever update() or screenRect() is called.
// Between passes the two may disagree.
//
// Hit tests use the screen rectangles of the latest pass; a pass runs first only when graphics
// were added, enabled, disabled or removed since (or a canvas has not been laid out yet). So all
// pointer events of one frame meet the layout of that frame's beginFrame pass, apart from
// elements that the handlers of earlier events showed or hid; code that moves elements and then
// calls pointerDown/Move/Up directly calls update() first.
//
// Pointers. Every pointer of the Input state (the mouse, each finger) is followed on its own,
// from its press to its release, and gets exactly the events it would get alone. Once per frame,
// in the beginFrame stage (after the start stage, before physics), the frame's presses and
// releases are dispatched in the order the Input recorded them, each at its own position; then
// every pointer still pressed moves to where it is now (a pointer's movements within one frame
// make one movement). The element under a pointer is the top-most graphic that is a raycast
// target, enabled and active (canvas order, then hierarchy order; see canvas.h); the graphic takes
// the pointer even when nothing handles the event (it never falls through to what lies below). An
// event goes to the nearest object from that graphic upwards that has an enabled component on an
// active object overriding the event's hook, and to every such component of that object:
// - press: onPointerDown; the object that took the press is that handler, or else the nearest
//   handler of clicks;
// - movement while pressed: once the pointer is dragThreshold pixels from where its press began,
//   onBeginDrag and from then on onDrag whenever it moves, to the drag handler found at the press,
//   wherever the pointer is now (a drag keeps going to the element where it began); when that
//   handler is not the object that took the press, the press ends there (onPointerUp) and no click
//   follows;
// - release: onPointerUp to the object that took the press; onPointerClick when the click handler
//   under the release is the one that was under the press and no drag took the press away; then
//   onEndDrag if a drag was going on. A cancelled pointer gets the same without the click.
// Every event carries its pointer's id (PointerEvent::pointerId). Several pointers may press,
// drag or hold the same element at once; components that follow one pointer at a time (the
// joystick, a slider) tell them apart by that id.
//
// The system is created when the first canvas is enabled (World::system<Ui>()).

#include <cstdint>
#include <memory>
#include <vector>

#include "common/math.h"
#include "engine/component.h"
#include "engine/layout_rect.h"
#include "engine/world_system.h"

namespace jr {

class Canvas;
class Graphic;
class SceneObject;

class Ui : public WorldSystem {
 public:
  explicit Ui(World& world);
  ~Ui() override;

  /// The screen size in pixels (from Screen).
  Vector2 screenSize() const;

  // Layout.
  /// Runs a layout pass over every canvas now (see the top of this file).
  void update();
  /// Runs a layout pass over one canvas now (a canvas does so when it is enabled).
  void update(Canvas& canvas);
  /// The element's rectangle on screen, in pixels, after a layout pass run now. For a rectangle
  /// that is not under a canvas: resolved against a screen-sized parent, without transforms.
  Rect screenRect(const LayoutRect& rect);
  /// The element's rectangle from the latest pass, without running one unless graphics changed
  /// since (what pointer handlers use); screenRect for an element the latest pass did not see.
  Rect lastScreenRect(const LayoutRect& rect);
  /// The element's size in its own layout units, from the rectangles as they are now (no pass);
  /// a canvas's own rectangle has the canvas's size.
  Vector2 sizeOf(const LayoutRect& rect) const;
  /// The size of the rectangle the element is laid out in: its parent's, or the screen's for a
  /// rectangle without a parent rectangle (no pass).
  Vector2 parentSizeOf(const LayoutRect& rect) const;

  // Pointer.
  /// Pixels the pointer must move from the press before a drag begins (default 10).
  float dragThreshold = 10;
  /// The top-most element under a screen position (the object of the hit graphic), or nullptr;
  /// uses the latest layout (see the top of this file).
  SceneObject* raycast(Vector2 screen);
  /// The object a click at a screen position would reach (the nearest click handler above the
  /// element under it), or nullptr; uses the latest layout.
  SceneObject* clickTargetAt(Vector2 screen);
  /// Dispatches a press, a movement, a release or a cancel of pointer `pointerId` now, against
  /// the latest layout (beginFrame calls these from the Input; tests and benchmarks may call them
  /// directly between frames). A press of a pointer already pressed, and the others for a pointer
  /// not pressed, do nothing.
  void pointerDown(int pointerId, Vector2 screen);
  void pointerMove(int pointerId, Vector2 screen);
  void pointerUp(int pointerId, Vector2 screen);
  /// A release without a click (the pointer was taken away).
  void pointerCancel(int pointerId, Vector2 screen);
  /// The same for pointer 0.
  void pointerDown(Vector2 screen) { pointerDown(0, screen); }
  void pointerMove(Vector2 screen) { pointerMove(0, screen); }
  void pointerUp(Vector2 screen) { pointerUp(0, screen); }
  /// Whether pointer `pointerId` is pressed (as far as the UI followed it).
  bool pointerPressed(int pointerId = 0) const { return find(pointerId) != nullptr; }
  /// Whether pointer `pointerId` is dragging.
  bool dragging(int pointerId = 0) const;
  /// Pointers pressed now.
  size_t pressedPointers() const { return gestures_.size(); }

  /// One graphic to draw.
  struct DrawItem {
    const Graphic* graphic;  ///< an Image or a Text
    Rect rect;               ///< on screen, pixels
    int sortOrder;           ///< of its canvas
  };
  /// Every enabled graphic on an active object, in drawing order (the front-end draws these).
  std::vector<DrawItem> drawList();
  /// The canvases taking part, bottom first.
  std::vector<Canvas*> canvases() const;

  /// Layout pass, then the pointer of the Input state (see the top of this file).
  void beginFrame() override;
  /// Layout pass, so that transforms and rectangles agree when the frame ends.
  void afterLateFrame() override;

  // Used by the UI components.
  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);
  /// A graphic was enabled, disabled or destroyed: the element lists are rebuilt at the next pass.
  void graphicsChanged() { graphicsDirty_ = true; }

 private:
  struct Node {
    SceneObject* object = nullptr;
    LayoutRect* rect = nullptr;
    Graphic* graphic = nullptr;  // the object's graphic, if any
    int parent = -1;
    Vector2 size;         // layout units
    Vector2 scale;        // pixels per layout unit, from the canvas and the local scales
    Vector2 pivotScreen;  // the pivot on screen, pixels
    Rect screen;          // pixels
    Vector2 written;      // local x, y the pass last wrote or accepted
    bool synced = false;  // `written` is valid
  };
  struct Entry {
    Canvas* canvas = nullptr;
    std::vector<Node> nodes;  // pre-order from the canvas object
  };
  struct Gesture {  // one pressed pointer
    int pointerId = 0;
    bool dragging = false, eligibleForClick = false;
    Ref<SceneObject> pressTarget, clickTarget, dragTarget;
    Vector2 pressPosition, lastPosition;
  };

  bool isNested(const Canvas& c) const;
  std::vector<Entry*> sortedEntries(bool topFirst) const;
  void collect(const Entry& e, std::vector<std::pair<SceneObject*, int>>& out);
  void rebuild(Entry& e, const std::vector<std::pair<SceneObject*, int>>& order);
  void pass(Entry& e, Vector2 screen, bool rebuildAll);
  void layout(Entry& e, Vector2 screen);
  const Node* findNode(const LayoutRect& rect) const;
  Rect chainRect(const LayoutRect& rect) const;
  static SceneObject* handler(SceneObject* from, std::uint32_t hookBits);
  void deliver(SceneObject* target, std::uint32_t hookBit, const PointerEvent& e);
  static PointerEvent event(const Gesture& g, Vector2 at, Vector2 delta);
  Gesture* find(int pointerId);
  const Gesture* find(int pointerId) const;
  void move(Gesture& g, Vector2 screen);
  void release(int pointerId, Vector2 screen, bool click);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::pair<SceneObject*, int>> scratch_, stack_;
  std::uint64_t nextOrder_ = 1;
  bool graphicsDirty_ = true;
  std::vector<Gesture> gestures_;           // pressed pointers, in press order
  std::vector<Ref<Component>> receivers_;   // deliver's scratch list
};

/// Gives a rectangle `size` layout units along `axis`, keeping its anchors, with the parent's
/// size resolved by the UI (its parent's rectangle, or the canvas).
void setSizeWithCurrentAnchors(LayoutRect& rect, RectAxis axis, float size);
/// Stretches a rectangle over its whole parent: anchors (0, 0)-(1, 1), no size delta, no offset.
/// On a direct child of a canvas this makes a screen-covering element (e.g. the drag area that
/// receives drags outside the joystick, when it is the canvas's first child).
void stretchToParent(LayoutRect& rect);

}  // namespace jr
