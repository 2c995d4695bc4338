/*
 * Lays out the elements of each canvas, finds the one under a pointer and sends it press, click
 * and drag events. Each canvas that is not nested in another keeps a list of nodes, parents before
 * children: layout() walks it forwards, raycast() backwards. update() refreshes the lists at the
 * start of a frame, after its late part and before drawing. A Gesture follows each pressed pointer
 * from pointerDown() to release(). Handlers may change canvases, gestures and components, so state
 * is copied or looked up again around each delivery.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <unordered_map>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

namespace jr {

namespace {
// An object with any one of the three hooks can become the drag target; deliver() then sends each
// event only to components that have its hook.
constexpr std::uint32_t kDragHooks = hooks::BeginDrag | hooks::Drag | hooks::EndDrag;

SceneObject* parentObject(const SceneObject* o) {
  Transform* p = o->transform().parent();
  return p ? &p->object() : nullptr;
}
}  // namespace

Ui::Ui(World& world) : WorldSystem(world) {
  world.system<Screen>();
  world.system<Input>();
}

Ui::~Ui() {
  // A canvas may outlive this system, and its back pointer must not dangle.
  for (auto& e : entries_) e->canvas->ui_ = nullptr;
}

Vector2 Ui::screenSize() const { return world().system<Screen>().size(); }

// ---------------------------------------------------------------------------------------------
// Canvases

void Ui::addCanvas(Canvas& c) {
  if (c.ui_) return;
  c.ui_ = this;
  // Breaks ties between canvases of equal sortOrder: the later one is drawn later and hit first. A
  // canvas removed and added again gets a new, higher number.
  c.order_ = nextOrder_++;
  auto e = std::make_unique<Entry>();
  e->canvas = &c;
  entries_.push_back(std::move(e));
}

void Ui::removeCanvas(Canvas& c) {
  // The remembered transform positions go with the entry, so after adding the canvas again its
  // first pass places the transforms by their rectangles.
  std::erase_if(entries_, [&c](const std::unique_ptr<Entry>& e) { return e->canvas == &c; });
  c.ui_ = nullptr;
}

// The search starts above the canvas's own object. A nested canvas gets no pass of its own: its
// elements are collected with the outer canvas and drawn with that one's sortOrder.
bool Ui::isNested(const Canvas& c) const {
  for (SceneObject* o = parentObject(&c.object()); o; o = parentObject(o)) {
    for (const auto& comp : o->components()) {
      if (auto* other = dynamic_cast<Canvas*>(comp.get()); other && other->ui_ == this) return true;
    }
  }
  return false;
}

std::vector<Ui::Entry*> Ui::sortedEntries(bool topFirst) const {
  std::vector<Entry*> out;
  out.reserve(entries_.size());
  for (auto& e : entries_) {
    if (!e->nodes.empty() && !isNested(*e->canvas)) out.push_back(e.get());
  }
  std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) {
    if (a->canvas->sortOrder != b->canvas->sortOrder) return a->canvas->sortOrder < b->canvas->sortOrder;
    return a->canvas->order_ < b->canvas->order_;
  });
  // Reversing the sorted list also flips the ties, so hit testing is the exact opposite of the
  // drawing order.
  if (topFirst) std::reverse(out.begin(), out.end());
  return out;
}

std::vector<Canvas*> Ui::canvases() const {
  std::vector<Canvas*> out;
  for (Entry* e : sortedEntries(false)) out.push_back(e->canvas);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Layout

void Ui::collect(const Entry& e, std::vector<std::pair<SceneObject*, int>>& out) {
  // Depth-first walk with an explicit stack, pairing each object with its parent's index in `out`.
  // For a root A with children B and D, where B has a child C, it gives A, B, C, D with parents
  // -1, 0, 1, 0. Inactive objects are listed too; their state is checked on use.
  out.clear();
  std::vector<std::pair<SceneObject*, int>>& stack = stack_;
  stack.clear();
  stack.emplace_back(&e.canvas->object(), -1);
  while (!stack.empty()) {
    auto [o, parent] = stack.back();
    stack.pop_back();
    const int index = static_cast<int>(out.size());
    out.emplace_back(o, parent);
    const auto& kids = o->transform().children();
    // Pushed last to first, so that they are popped in sibling order. A child without a rectangle
    // is left out together with everything below it.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      SceneObject& k = (*it)->object();
      if (k.rect()) stack.emplace_back(&k, index);
    }
  }
}

void Ui::rebuild(Entry& e, const std::vector<std::pair<SceneObject*, int>>& order) {
  // Carries over where the last pass put each transform. Without it, a move made by code just
  // before the hierarchy changed would go unnoticed and be overwritten by the rectangle.
  std::unordered_map<const LayoutRect*, Vector2> memory;
  for (const Node& n : e.nodes) {
    if (n.synced) memory.emplace(n.rect, n.written);
  }
  e.nodes.assign(order.size(), Node{});
  for (size_t i = 0; i < order.size(); ++i) {
    Node& n = e.nodes[i];
    n.object = order[i].first;
    n.rect = n.object->rect();
    n.parent = order[i].second;
    // Only the first created graphic of an object is kept, even if it is disabled; any other on
    // that object is neither hit nor drawn.
    for (Graphic* g : n.object->getComponents<Graphic>()) {
      if (g->created()) {
        n.graphic = g;
        break;
      }
    }
    if (auto it = memory.find(n.rect); it != memory.end()) {
      n.written = it->second;
      n.synced = true;
    }
  }
}

// Needs at least the root node, which pass() ensures. The root's rectangle is overwritten on each
// pass to cover the screen: at 1600x900 with a scale factor of 2 it is 800x450 units, anchored at
// (400, 225), with its transform at (800, 450).
void Ui::layout(Entry& e, Vector2 screen) {
  Node& root = e.nodes[0];
  const float s = e.canvas->scaleFactor();
  const Vector2 size = screen / s;
  LayoutRect& rr = *root.rect;
  rr.anchorMin = rr.anchorMax = Vector2::zero();
  rr.pivot = {0.5f, 0.5f};
  rr.sizeDelta = size;
  rr.anchoredPosition = size * 0.5f;
  root.size = size;
  Transform& rt = root.object->transform();
  const Vector3 rp = rt.position();
  const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, rp.z};
  if (rp.x != centre.x || rp.y != centre.y) rt.setPosition(centre);
  const Vector3 ls = rt.localScale();
  if (ls.x != s || ls.y != s || ls.z != s) rt.setLocalScale({s, s, s});
  root.pivotScreen = {centre.x, centre.y};
  root.scale = {s, s};
  root.screen = {0, 0, screen.x, screen.y};

  // Parents come before their children, so each node finds its parent's results done. Screen
  // positions are built from the local positions and scales (rotations are not applied).
  for (size_t i = 1; i < e.nodes.size(); ++i) {
    Node& n = e.nodes[i];
    const Node& p = e.nodes[static_cast<size_t>(n.parent)];
    const Vector2 pp = p.rect->pivot;
    // The parent's rectangle measured from its own pivot, where the children's local positions
    // start: 200x100 with a centred pivot becomes {-100, -50, 200, 100}.
    const Rect parentLocal{-p.size.x * pp.x, -p.size.y * pp.y, p.size.x, p.size.y};
    LayoutRect& r = *n.rect;
    const Rect local = r.rectIn(parentLocal);
    n.size = {local.width, local.height};
    const Vector2 pivot{local.x + local.width * r.pivot.x, local.y + local.height * r.pivot.y};
    Transform& t = n.object->transform();
    const Vector3 lp = t.localPosition();
    Vector2 at = pivot;
    // On a node's first pass the rectangle decides the position. Later, a local position other
    // than the one last written wins, even if the rectangle changed as well: with the pivot at
    // (10, 0) and the transform moved to (15, 0), anchoredPosition.x grows by 5. Only x and y take
    // part; z is left alone.
    if (n.synced && (lp.x != n.written.x || lp.y != n.written.y)) {
      // Code moved the transform since the last pass: the rectangle follows it.
      r.anchoredPosition += Vector2{lp.x - pivot.x, lp.y - pivot.y};
      at = {lp.x, lp.y};
    } else if (lp.x != pivot.x || lp.y != pivot.y) {
      t.setLocalPosition({pivot.x, pivot.y, lp.z});
    }
    n.written = at;
    n.synced = true;
    const Vector3 sc = t.localScale();
    n.scale = {p.scale.x * sc.x, p.scale.y * sc.y};
    // With the parent's pivot at (800, 450), a scale of 2 and a local position of (10, -5), this
    // gives (820, 440).
    n.pivotScreen = {p.pivotScreen.x + p.scale.x * at.x, p.pivotScreen.y + p.scale.y * at.y};
    Rect sr{n.pivotScreen.x - n.size.x * r.pivot.x * n.scale.x, n.pivotScreen.y - n.size.y * r.pivot.y * n.scale.y,
            n.size.x * n.scale.x, n.size.y * n.scale.y};
    // A negative scale mirrors the element and makes its extent negative. The rectangle is turned
    // round to cover the same area: x 100 with width -40 becomes x 60 with width 40.
    if (sr.width < 0) {
      sr.x += sr.width;
      sr.width = -sr.width;
    }
    if (sr.height < 0) {
      sr.y += sr.height;
      sr.height = -sr.height;
    }
    n.screen = sr;
  }
}

void Ui::pass(Entry& e, Vector2 screen, bool rebuildAll) {
  if (!e.canvas->object().rect()) e.canvas->object().addRect();
  collect(e, scratch_);
  // The fresh walk is compared with the stored nodes, and they are kept when objects, parents and
  // rectangles all match. A changed graphic does not show in that comparison, hence rebuildAll.
  bool same = !rebuildAll && scratch_.size() == e.nodes.size();
  for (size_t i = 0; same && i < scratch_.size(); ++i) {
    same = scratch_[i].first == e.nodes[i].object && scratch_[i].second == e.nodes[i].parent &&
           scratch_[i].first->rect() == e.nodes[i].rect;
  }
  if (!same) rebuild(e, scratch_);
  layout(e, screen);
}

void Ui::update() {
  const Vector2 screen = screenSize();
  for (auto& e : entries_) {
    if (!isNested(*e->canvas)) pass(*e, screen, graphicsDirty_);
  }
  // Cleared only here, after each outermost canvas has been rebuilt.
  graphicsDirty_ = false;
}

void Ui::update(Canvas& canvas) {
  for (auto& e : entries_) {
    // The other canvases keep the graphics flag for their next pass.
    if (e->canvas == &canvas && !isNested(canvas)) pass(*e, screenSize(), true);
  }
}

// The result points into an entry's node list and is good only until the next rebuild.
const Ui::Node* Ui::findNode(const LayoutRect& rect) const {
  for (const auto& e : entries_) {
    for (const Node& n : e->nodes) {
      if (n.rect == &rect) return &n;
    }
  }
  return nullptr;
}

// For rectangles no canvas lists: resolves the parents first, up to one whose parent object has no
// rectangle, which is placed in the screen. Scales and transform positions play no part.
Rect Ui::chainRect(const LayoutRect& rect) const {
  const SceneObject* parent = parentObject(&rect.object());
  const Vector2 screen = screenSize();
  const Rect pr = parent && parent->rect() ? chainRect(*parent->rect()) : Rect{0, 0, screen.x, screen.y};
  return rect.rectIn(pr);
}

Rect Ui::screenRect(const LayoutRect& rect) {
  update();
  if (const Node* n = findNode(rect)) return n->screen;
  return chainRect(rect);
}

Rect Ui::lastScreenRect(const LayoutRect& rect) {
  // Skips the layout pass, so moves made since the last one do not show. Changed graphics or an
  // unlisted rectangle lead to a full update.
  if (const Node* n = findNode(rect); n && !graphicsDirty_) return n->screen;
  return screenRect(rect);
}

Vector2 Ui::sizeOf(const LayoutRect& rect) const {
  // An outermost canvas is asked directly, because its sizeDelta is filled in only by layout().
  // Together with parentSizeOf() this climbs the hierarchy, so sizes are right even before the
  // first pass.
  if (const Canvas* c = rect.object().getComponent<Canvas>(); c && c->ui_ == this && !isNested(*c)) return c->size();
  return rect.sizeIn(parentSizeOf(rect));
}

Vector2 Ui::parentSizeOf(const LayoutRect& rect) const {
  const SceneObject* parent = parentObject(&rect.object());
  if (parent && parent->rect()) return sizeOf(*parent->rect());
  return screenSize();
}

// ---------------------------------------------------------------------------------------------
// Pointer

SceneObject* Ui::raycast(Vector2 p) {
  // Stored nodes may name graphics that no longer exist once the flag is set, so it is checked
  // before they are used. An entry without nodes belongs to a canvas no pass has reached.
  bool stale = graphicsDirty_;
  for (const auto& e : entries_) stale = stale || e->nodes.empty();
  if (stale) update();
  for (Entry* e : sortedEntries(true)) {
    // Later nodes are drawn over earlier ones, so the first match from the end is the topmost:
    // children before parents, later siblings before earlier ones.
    for (size_t i = e->nodes.size(); i-- > 0;) {
      const Node& n = e->nodes[i];
      // The rectangle test first: it needs nothing outside the node.
      if (!n.graphic || !n.screen.contains(p)) continue;
      if (!n.graphic->raycastTarget || !n.graphic->isActiveAndEnabled() || n.object->destroyPending()) continue;
      return n.object;
    }
  }
  return nullptr;
}

SceneObject* Ui::clickTargetAt(Vector2 p) {
  // Only the topmost graphic counts: if nothing from it upwards handles clicks, what lies behind
  // it is not tried.
  SceneObject* hit = raycast(p);
  return hit ? handler(hit, hooks::PointerClick) : nullptr;
}

SceneObject* Ui::handler(SceneObject* from, std::uint32_t bits) {
  for (SceneObject* o = from; o; o = parentObject(o)) {
    if (!o->activeInHierarchy() || o->destroyPending()) continue;
    for (const auto& c : o->components()) {
      if ((c->kind().hooks & bits) && c->isActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

void Ui::deliver(SceneObject* target, std::uint32_t bit, const PointerEvent& e) {
  if (!target) return;
  // The receivers are taken before any of them runs; a handler may dispatch again (the nested
  // call works above `end` and gives the list back as it found it).
  const size_t base = receivers_.size();
  for (const auto& c : target->components()) {
    if ((c->kind().hooks & bit) && c->isActiveAndEnabled()) receivers_.emplace_back(c.get());
  }
  const size_t end = receivers_.size();
  // By index, since a nested delivery may grow the list and move its elements.
  for (size_t i = base; i < end; ++i) {
    Component* c = receivers_[i].get();
    // An earlier receiver may have destroyed or disabled this one.
    if (!c || !c->isActiveAndEnabled()) continue;
    ActingAs acting(world().actingTop(), *c, true);
    switch (bit) {
      case hooks::PointerDown: c->onPointerDown(e); break;
      case hooks::PointerUp: c->onPointerUp(e); break;
      case hooks::PointerClick: c->onPointerClick(e); break;
      case hooks::BeginDrag: c->onBeginDrag(e); break;
      case hooks::Drag: c->onDrag(e); break;
      case hooks::EndDrag: c->onEndDrag(e); break;
      default: break;
    }
  }
  receivers_.resize(base);
}

PointerEvent Ui::event(const Gesture& g, Vector2 at, Vector2 delta) {
  PointerEvent e;
  e.position = at;
  e.delta = delta;
  e.pressPosition = g.pressPosition;
  e.pointerId = g.pointerId;
  return e;
}

// The pointer does not survive changes to gestures_, so callers search again after running
// handlers.
Ui::Gesture* Ui::find(int pointerId) {
  for (Gesture& g : gestures_) {
    if (g.pointerId == pointerId) return &g;
  }
  return nullptr;
}

const Ui::Gesture* Ui::find(int pointerId) const {
  for (const Gesture& g : gestures_) {
    if (g.pointerId == pointerId) return &g;
  }
  return nullptr;
}

bool Ui::dragging(int pointerId) const {
  const Gesture* g = find(pointerId);
  return g && g->dragging;
}

void Ui::pointerDown(int pointerId, Vector2 p) {
  if (find(pointerId)) return;
  SceneObject* hit = raycast(p);
  Gesture g;
  g.pointerId = pointerId;
  g.eligibleForClick = true;
  g.pressPosition = g.lastPosition = p;
  SceneObject* down = hit ? handler(hit, hooks::PointerDown) : nullptr;
  if (hit) {
    SceneObject* click = handler(hit, hooks::PointerClick);
    // Without a press handler the click handler stands in. It gets no PointerDown, but a drag that
    // begins on another object can still take the press from it and cancel the click.
    g.pressTarget = down ? down : click;
    g.clickTarget = click;
    g.dragTarget = handler(hit, kDragHooks);
  }
  // Stored even when nothing was hit, and before the delivery, so that a handler already finds the
  // pointer followed and may release it.
  gestures_.push_back(g);
  if (down) deliver(down, hooks::PointerDown, event(g, p, {}));
}

void Ui::pointerMove(int pointerId, Vector2 p) {
  if (Gesture* g = find(pointerId)) move(*g, p);
}

void Ui::move(Gesture& g, Vector2 p) {
  const Vector2 delta = p - g.lastPosition;
  g.lastPosition = p;
  // Handlers may press or release other pointers: the gesture is read through copies.
  const Gesture now = g;
  // Measured from the press position: with a dragThreshold of 10, going from (100, 100) to (106,
  // 108) is a length of exactly 10 and starts the drag.
  if (now.dragTarget && !now.dragging && (p - now.pressPosition).length() >= dragThreshold) {
    // All writes to `g` come before the first delivery, because a handler may erase the gesture
    // and leave the reference dangling.
    g.dragging = true;
    const bool takesPress = now.pressTarget.get() != now.dragTarget.get();
    if (takesPress) {
      // The drag takes the press away: it ends there, and no click follows.
      g.pressTarget = nullptr;
      g.eligibleForClick = false;
    }
    deliver(now.dragTarget.get(), hooks::BeginDrag, event(now, p, delta));
    if (takesPress) deliver(now.pressTarget.get(), hooks::PointerUp, event(now, p, delta));
    // Carries only the latest step: pressed at x 100 and moved to 106, then 112, with a threshold
    // of 10, the first Drag has a delta of 6. The event's pressPosition gives the whole distance.
    if (delta.x != 0 || delta.y != 0) deliver(now.dragTarget.get(), hooks::Drag, event(now, p, delta));
    return;
  }
  if (now.dragging && (delta.x != 0 || delta.y != 0)) deliver(now.dragTarget.get(), hooks::Drag, event(now, p, delta));
}

void Ui::pointerUp(int pointerId, Vector2 p) { release(pointerId, p, true); }

// Still sends PointerUp and EndDrag, so that no control stays pressed or dragged; only the click
// is left out.
void Ui::pointerCancel(int pointerId, Vector2 p) { release(pointerId, p, false); }

void Ui::release(int pointerId, Vector2 p, bool click) {
  Gesture* found = find(pointerId);
  if (!found) return;
  // The last stretch is handled as a movement first, as it may start a drag that rules out the
  // click.
  if (p.x != found->lastPosition.x || p.y != found->lastPosition.y) {
    move(*found, p);
    found = find(pointerId);
    if (!found) return;  // a handler of that movement released it
  }
  // The pointer is free before its last events, so that their handlers see it released.
  const Gesture g = *found;
  std::erase_if(gestures_, [pointerId](const Gesture& x) { return x.pointerId == pointerId; });
  const PointerEvent e = event(g, p, {});
  deliver(g.pressTarget.get(), hooks::PointerUp, e);
  if (click && g.eligibleForClick && g.clickTarget) {
    // Looked up anew after the PointerUp handlers ran: a click needs the same target at press and
    // release. If press and drag share one target, the drag does not rule out a click.
    SceneObject* clickUnder = clickTargetAt(p);
    if (clickUnder && clickUnder == g.clickTarget.get()) deliver(clickUnder, hooks::PointerClick, e);
  }
  if (g.dragging) deliver(g.dragTarget.get(), hooks::EndDrag, e);
}

void Ui::beginFrame() {
  // Pointer positions are tested against this frame's layout.
  update();
  Input* in = world().findSystem<Input>();
  if (!in) return;
  // Presses and releases in the order they happened; movements are taken together below. By
  // index and by copy: a handler may write to the Input while this runs.
  for (size_t i = 0; i < in->pointerChanges().size(); ++i) {
    const PointerChange c = in->pointerChanges()[i];
    switch (c.action) {
      case PointerChange::Action::Down:
        // A press the UI still follows missed its release (the UI came after it): it ends first.
        if (const Gesture* stale = find(c.pointerId)) pointerCancel(c.pointerId, stale->lastPosition);
        pointerDown(c.pointerId, c.position);
        break;
      case PointerChange::Action::Up: pointerUp(c.pointerId, c.position); break;
      case PointerChange::Action::Cancel: pointerCancel(c.pointerId, c.position); break;
      case PointerChange::Action::Move: break;
    }
  }
  // Index-based: a handler may release a pointer (or press one) while this runs.
  for (size_t i = 0; i < gestures_.size(); ++i) {
    Gesture& g = gestures_[i];
    // A pointer that has not moved since its last event causes no Drag.
    if (in->pointerHeld(g.pointerId)) move(g, in->pointerPosition(g.pointerId));
  }
}

void Ui::afterLateFrame() { update(); }

std::vector<Ui::DrawItem> Ui::drawList() {
  update();
  std::vector<DrawItem> out;
  for (Entry* e : sortedEntries(false)) {
    for (const Node& n : e->nodes) {
      if (!n.graphic || !n.graphic->isActiveAndEnabled() || n.object->destroyPending()) continue;
      // Listed back to front. Nested canvases' elements carry the outermost canvas's sortOrder.
      out.push_back({n.graphic, n.screen, e->canvas->sortOrder});
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Helpers

void setSizeWithCurrentAnchors(LayoutRect& rect, RectAxis axis, float size) {
  // Worked out from the hierarchy, not from the last pass, so it also holds for a rectangle
  // created a moment ago.
  const Vector2 parent = rect.object().world().system<Ui>().parentSizeOf(rect);
  rect.setSizeWithCurrentAnchors(axis, size, parent);
}

void stretchToParent(LayoutRect& rect) {
  // With the anchors on the parent's corners and no extra size or offset, the rectangle fills the
  // parent and follows its size.
  rect.anchorMin = Vector2::zero();
  rect.anchorMax = Vector2::one();
  rect.sizeDelta = Vector2::zero();
  rect.anchoredPosition = Vector2::zero();
}

}  // namespace jr
