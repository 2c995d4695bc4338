/*
 * Owns the objects of a running game and drives their life cycle, messages and frames. Objects
 * enter through adoptInto, get their create and enable hooks from setTreeActive, their first-frame
 * hook from runStarts, and leave through processDestroy near the end of a frame. Hooks may add,
 * disable or destroy things at any moment, so loops work on snapshots of Refs, lists keep null
 * holes until they are compacted, and destruction is only marked until processDestroy. The order
 * of the stages in frame is what components and systems rely on.
 */
#include "engine/world.h"

#include "engine/built_objects.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/world_scene_files.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <sstream>

namespace jr {

namespace {
// Indices into a component's slots_, one for each hook list; each must be used with its own list,
// or removal would clear another component's entry.
constexpr int kFrameSlot = 0, kStepSlot = 1, kLateSlot = 2;

}  // namespace

// The initialisers read config_, since the config parameter has already been moved from.
World::World(Registry& registry, WorldConfig config)
    : registry_(registry),
      config_(std::move(config)),
      resources_(config_.assetRoot / "resources"),
      random_(std::make_unique<Random>(config_.seed)),
      scheduler_(time_, log_),
      host_(std::make_unique<NoHost>()),
      files_(std::make_unique<SceneFiles>()) {
  log_.setCapture(config_.captureLog);
  time_.setFixedDeltaTime(config_.fixedDeltaTime);
  // Without a path the store lives in memory.
  if (config_.storePath.empty()) {
    store_ = Store::inMemory(log_);
  } else {
    store_ = std::make_unique<Store>(config_.storePath, log_);
  }
  // A pseudo-scene for objects that survive loads; it counts as loaded from the start and has its
  // own id.
  kept_.id = kKeptSceneId;
  kept_.name = "KeptAcrossLoads";
  kept_.loaded = true;
  loadBuildList();
}

World::~World() {
  // Tear down without hooks: the run is over. Routines go first (their frames may hold Refs).
  tearingDown_ = true;
  for (auto& o : objects_) {
    if (!o) continue;
    for (auto& c : o->components_) scheduler_.stopAll(*c);
  }
  // Both lists hold Refs to components, so they are emptied while the components still exist.
  delayed_.clear();
  starts_.clear();
  // Children before parents, so no transform outlives the list it is in.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    if (*it) (*it)->transform_.setParent(nullptr, false);
  }
  // Objects go before the systems, so the systems still exist while component destructors run.
  objects_.clear();
  systems_.clear();
}

void World::setHost(std::unique_ptr<HostBridge> host) {
  // A null host becomes a NoHost, so host_ can be used without a check. The watcher belongs to the
  // world and is handed on to each new host.
  host_ = host ? std::move(host) : std::make_unique<NoHost>();
  host_->setWatcher(hostWatcher_);
}

void World::watchHost(HostWatcher* watcher) {
  hostWatcher_ = watcher;
  host_->setWatcher(watcher);
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& World::createObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *obj;
  BuiltObjects built;
  built.roots.push_back(obj.get());
  built.all.push_back(std::move(obj));
  // A child joins its parent's scene, which need not be the active one. Adoption comes before
  // parenting and refreshActive, because refreshActive ignores an object that is not adopted.
  adoptInto(built, parent ? parent->object().sceneId_ : active_.id);
  if (parent) ref.transform().setParent(parent, true);
  refreshActive(ref);
  return ref;
}

// Moves ownership into objects_ without running any hook. slot_ records the index, so destroyNow
// can release an object without a search.
void World::adoptInto(BuiltObjects& built, std::uint64_t sceneId) {
  for (auto& o : built.all) {
    o->sceneId_ = sceneId;
    o->adopted_ = true;
    o->slot_ = objects_.size();
    objects_.push_back(std::move(o));
    ++liveObjects_;
  }
  built.all.clear();
}

// The whole batch is adopted before the first root is activated, so hooks of one root can already
// find objects of another. The root list is copied first, and its pointers stay valid because only
// ownership moves.
void World::adopt(BuiltObjects& built) {
  std::vector<SceneObject*> roots = built.roots;
  adoptInto(built, active_.id);
  for (SceneObject* r : roots) activateTree(*r);
}

void World::activateTree(SceneObject& root) {
  Transform* parent = root.transform().parent();
  setTreeActive(root, parent ? parent->object().activeInHierarchy() : true);
}

void World::refreshActive(SceneObject& object) {
  if (!object.adopted_) return;
  activateTree(object);
}

// Applies activity from the parent down: an object is active when its parent is, its own flag is
// set and it is not being destroyed. Components get their hooks when the result changes, and an
// object's own components come before its children.
void World::setTreeActive(SceneObject& o, bool parentActive) {
  const bool now = parentActive && o.activeSelf_ && !o.destroyPending_;
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    // Snapshot: hooks may add components.
    std::vector<Ref<Component>> comps;
    comps.reserve(o.components_.size());
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyPending_) continue;
      // The nested call has already given the components the newer state; going on would apply the
      // old one over it.
      if (o.activeInHierarchy_ != now) break;  // a hook flipped the object again
      if (now) {
        enableComponent(*c);
      } else {
        disableComponent(*c);
        // Deactivating the object ends its components' routines. disableComponent does not do
        // this, so switching off a single component through setEnabled leaves its routines
        // running.
        scheduler_.stopAll(*c);
      }
    }
  }
  if (o.activeInHierarchy_ != now) return;  // changed again inside a hook: that call handled the subtree
  std::vector<Ref<Transform>> kids(o.transform_.children().begin(), o.transform_.children().end());
  for (auto& k : kids) {
    // A hook may have destroyed or reparented a child since the snapshot; only those still under
    // this object take its state.
    if (Transform* t = k.get(); t && t->parent() == &o.transform_) setTreeActive(t->object(), now);
  }
}

// Components added before adoption wait for activateTree; later ones on an active object get their
// hooks at once.
void World::componentAdded(Component& c) {
  if (c.object_->adopted_ && c.object_->activeInHierarchy_) enableComponent(c);
}

// Brings a component up in order: onCreate once in its life, even if it is disabled, then onEnable
// if it is enabled. onStart is only queued here and comes from runStarts. Does nothing in edit
// mode or on an inactive object.
void World::enableComponent(Component& c) {
  if (config_.editMode) return;
  SceneObject& o = *c.object_;
  if (c.destroyPending_ || !o.activeInHierarchy_) return;
  if (!c.created_) {
    // Set before the hook, so that a nested enable from inside onCreate cannot run it twice.
    c.created_ = true;
    Ref<Component> alive(&c);
    ActingAs acting(acting_, c);
    c.onCreate();
    // onCreate may have destroyed the component or deactivated its object; the Ref is tested
    // before c is touched again.
    if (!alive || c.destroyPending_ || !o.activeInHierarchy_) return;
  }
  // enabled_ is what was asked for, enabledState_ whether the component is really on now. The
  // second keeps onEnable and onDisable strictly paired.
  if (c.enabled_ && !c.enabledState_) {
    c.enabledState_ = true;
    addToLists(c);
    // A component switched off and on again before its first frame stays queued once.
    if (!c.started_ && !c.startPending_) {
      c.startPending_ = true;
      starts_.emplace_back(&c);
    }
    ActingAs acting(acting_, c);
    c.onEnable();
  }
}

void World::disableComponent(Component& c) {
  if (config_.editMode || !c.enabledState_) return;
  c.enabledState_ = false;
  removeFromLists(c);
  ActingAs acting(acting_, c);
  c.onDisable();
}

// On an inactive or not yet adopted object this only records the wish, and activation applies it
// later.
void World::setEnabled(Component& c, bool on) {
  if (c.enabled_ == on) return;
  c.enabled_ = on;
  if (!c.object_->adopted_) return;
  if (on) {
    enableComponent(c);
  } else {
    disableComponent(c);
  }
}

void World::addToLists(Component& c) {
  auto add = [&c](HookList& l, int slot) {
    c.slots_[slot] = static_cast<std::int32_t>(l.items.size());
    l.items.push_back(&c);
  };
  if (c.hooks_ & hooks::Frame) add(frameList_, kFrameSlot);
  if (c.hooks_ & hooks::Step) add(stepList_, kStepSlot);
  if (c.hooks_ & hooks::LateFrame) add(lateList_, kLateSlot);
}

// Leaves a null in the list instead of erasing, so the indices of a runHook loop in progress and
// the slots of other components stay right. A slot of -1 means not listed, which makes a second
// removal harmless.
void World::removeFromLists(Component& c) {
  auto remove = [&c](HookList& l, int slot) {
    if (c.slots_[slot] < 0) return;
    l.items[static_cast<size_t>(c.slots_[slot])] = nullptr;
    c.slots_[slot] = -1;
    ++l.holes;
  };
  remove(frameList_, kFrameSlot);
  remove(stepList_, kStepSlot);
  remove(lateList_, kLateSlot);
}

// Closes the holes, keeping the order of the rest and renumbering their slots: [A, null, B]
// becomes [A, B] and B's slot goes from 2 to 1.
void World::compact(HookList& l, int slot) {
  if (l.holes == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < l.items.size(); ++r) {
    if (Component* c = l.items[r]) {
      c->slots_[slot] = static_cast<std::int32_t>(w);
      l.items[w++] = c;
    }
  }
  l.items.resize(w);
  l.holes = 0;
}

void World::runHook(HookList& l, int slot, void (Component::*hook)()) {
  // The count is fixed up front, so components enabled by these hooks wait for the next run.
  // Access is by index because the list may grow and reallocate meanwhile.
  const size_t n = l.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = l.items[i];
    // Skips holes, and components whose onStart has not run yet: those created after runStarts get
    // no frame or step hooks until the next frame.
    if (c && c->started_) {
      ActingAs acting(acting_, *c);
      (c->*hook)();
    }
  }
  compact(l, slot);
}

void World::runStarts() {
  // Repeats until nothing is queued, so components enabled by an onStart get theirs in the same
  // frame.
  while (!starts_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(starts_);
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even when the start is skipped below, so a component that is disabled now is
      // queued again at its next enable.
      c->startPending_ = false;
      // A component whose object is already being removed gets no first-frame setup.
      if (c->started_ || !c->enabledState_ || c->destroyPending_ || c->object_->destroyPending_) continue;
      c->started_ = true;
      ActingAs acting(acting_, *c);
      c->onStart();
    }
  }
}

// Marks the whole subtree at once, so lookups skip it from now on, while the memory stays valid
// until processDestroy. Only the given root is queued, and a second call does nothing.
void World::destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.destroyPending_ = true;
    for (Transform* t : o.transform_.children()) mark(t->object());
  };
  mark(object);
  destroyObjects_.push_back(&object);
}

void World::destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  destroyComponents_.push_back(&component);
}

// Loops because onDestroy and onDisable hooks may destroy more. Slots must not move while objects
// are being released, so compaction waits until both queues are empty.
void World::processDestroy() {
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Component*> comps;
    comps.swap(destroyComponents_);
    for (Component* c : comps) {
      // A component whose object is also going is handled with the object.
      if (!c->object_->destroyPending_) destroyComponentNow(*c);
    }
    std::vector<SceneObject*> objs;
    objs.swap(destroyObjects_);
    for (SceneObject* o : objs) {
      // Skip children of objects destroyed in the same batch: their root takes them along.
      Transform* p = o->transform_.parent();
      bool underPending = false;
      for (; p; p = p->parent()) {
        // Happens when a child was destroyed first and its parent later in the same frame: both
        // are queued, and the child would otherwise be destroyed twice.
        if (std::find(objs.begin(), objs.end(), &p->object()) != objs.end()) underPending = true;
      }
      if (!underPending) destroyNow(*o);
    }
  }
  compactObjects();
}

// Order matters: onDisable, routines stopped, onDestroy, then the systems drop what they keep
// about the component, and only then is it freed.
void World::destroyComponentNow(Component& c) {
  disableComponent(c);
  scheduler_.stopAll(c);
  if (c.created_ && !config_.editMode) {
    ActingAs acting(acting_, c);
    c.onDestroy();
  }
  for (auto& s : systems_) s->componentDestroyed(c);
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&c](auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    // Taken out of the list before it is freed, so its destructor runs when the object's list no
    // longer holds it.
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
  }
}

// Works in passes over the whole tree: everything is disabled first, then the onDestroy hooks run,
// then the memory goes. So an onDestroy hook can still reach the other objects of the tree, which
// are already inactive.
void World::destroyNow(SceneObject& root) {
  std::vector<SceneObject*> tree;
  std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
    tree.push_back(&o);
    o.destroyPending_ = true;
    for (Transform* t : o.transform_.children()) collect(t->object());
  };
  collect(root);
  for (SceneObject* o : tree) {
    // Cleared before the hooks, so that enableComponent refuses to switch anything here back on.
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
      disableComponent(*c);
      scheduler_.stopAll(*c);
    }
  }
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->created_ && !config_.editMode) {
        ActingAs acting(acting_, *c);
        c->onDestroy();
      }
      for (auto& s : systems_) s->componentDestroyed(*c);
    }
  }
  root.transform_.setParent(nullptr, false);
  // Leaves first, so every transform is detached before its parent goes.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    SceneObject* o = *it;
    o->transform_.setParent(nullptr, false);
    const size_t slot = o->slot_;
    assert(objects_[slot].get() == o);
    // Leaves a hole, which loops over objects_ must test for until compactObjects runs.
    objects_[slot].reset();
    --liveObjects_;
    objectsHoles_ = true;
  }
}

void World::compactObjects() {
  if (!objectsHoles_) return;
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (objects_[r]) {
      // slot_ must follow each move, because destroyNow uses it to find the owning entry.
      objects_[r]->slot_ = w;
      if (w != r) objects_[w] = std::move(objects_[r]);
      ++w;
    }
  }
  objects_.resize(w);
  objectsHoles_ = false;
}

// Marks the whole tree from its root, even when called on a child, since a kept child cannot
// outlast a parent that is unloaded.
void World::keepAcrossLoads(SceneObject& object) {
  SceneObject& root = object.transform().root().object();
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.sceneId_ = kKeptSceneId;
    for (Transform* t : o.transform_.children()) mark(t->object());
  };
  mark(root);
}

// A plain name matches an active object at any depth. With a slash, "A/B/C" needs a root named "A"
// and looks up "B/C" below it; if that fails, the next root named "A" is tried. The first match in
// objects_ order wins.
SceneObject* World::find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o || o->destroyPending_ || !o->activeInHierarchy_) continue;
    if (slash == std::string_view::npos) {
      if (o->name_ == path) return o.get();
      continue;
    }
    if (o->transform_.parent() || o->name_ != first) continue;
    Transform* t = o->transform_.find(path.substr(slash + 1));
    if (t && t->object().activeInHierarchy_) return &t->object();
  }
  return nullptr;
}

std::vector<SceneObject*> World::allObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(liveObjects_);
  for (const auto& o : objects_) {
    if (o && !o->destroyPending_) out.push_back(o.get());
  }
  return out;
}

bool World::inLoadedScene(const SceneObject& object) const {
  if (object.sceneId_ == kKeptSceneId) return true;
  return object.sceneId_ == active_.id && active_.loaded;
}

const Scene& World::sceneById(std::uint64_t id) const {
  // Static, so that the reference returned for an unknown id stays valid.
  static const Scene none{};
  if (id == kKeptSceneId) return kept_;
  if (id == active_.id) return active_;
  return none;
}

std::vector<SceneObject*> World::rootsOf(std::uint64_t sceneId) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (o && !o->destroyPending_ && o->sceneId_ == sceneId && !o->transform_.parent()) out.push_back(o.get());
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Messages and delayed calls

void World::sendMessage(SceneObject& object, std::string_view method, const Value& argument) {
  const ArgType want = argTypeOf(argument);
  bool delivered = false;
  // Called methods may add or destroy components, so the loop uses Refs, not the live list.
  std::vector<Ref<Component>> comps;
  for (auto& c : object.components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroyPending_) continue;
    ActingAs acting(acting_, *c);
    if (const MethodInfo* m = c->kind().findMethod(method, want)) {
      m->call(*c, argument);
      delivered = true;
    } else if (const MethodInfo* m0 = c->kind().findMethod(method, ArgType::None)) {
      m0->call(*c, Value{});
      delivered = true;
    }
  }
  if (!delivered) log_.write("SendMessage \"" + std::string(method) + "\" has no receiver on \"" + object.name() + "\"");
}

// Unlike sendMessage, this starts from a name, so only an active object can receive the message.
void World::deliverHostMessage(const HostMessage& m) {
  SceneObject* o = find(m.object);
  if (!o) {
    if (hostWatcher_) hostWatcher_->hostMessage(m, {}, "no active object of that name");
    ignoreHostMessage("Host message \"" + printable(m.method, 80) + "\" ignored: no active object named \"" + printable(m.object, 80) + "\"");
    return;
  }
  bool delivered = false;
  std::vector<Ref<Component>> comps;
  for (auto& c : o->components_) comps.emplace_back(c.get());
  auto takes = [&m](const Component& c) {
    return c.kind().findMethod(m.method, ArgType::String) || c.kind().findMethod(m.method, ArgType::None);
  };
  if (hostWatcher_) {
    // Told before any method runs, so that what the methods do comes after the message.
    std::vector<const Component*> takers;
    for (auto& r : comps) {
      if (r && !r->destroyPending_ && takes(*r)) takers.push_back(r.get());
    }
    hostWatcher_->hostMessage(m, takers, takers.empty() ? "no method of that name" : "");
  }
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroyPending_) continue;
    // With the string, or with nothing when the method takes none; a method offered both ways
    // gets nothing for an empty string.
    const MethodInfo* ms = c->kind().findMethod(m.method, ArgType::String);
    const MethodInfo* m0 = c->kind().findMethod(m.method, ArgType::None);
    ActingAs acting(acting_, *c);
    // With both forms present, "5" goes to the string form and an empty value to the form without
    // arguments. With only the string form, the empty string is passed on.
    if (ms && !(m0 && m.value.empty())) {
      ms->call(*c, Value{m.value});
      delivered = true;
    } else if (m0) {
      m0->call(*c, Value{});
      delivered = true;
    }
    // A method may have destroyed the object; its remaining components then do not get the
    // message.
    if (!o->adopted_ || o->destroyPending_) break;
  }
  if (!delivered) {
    ignoreHostMessage("Host message ignored: \"" + printable(m.object, 80) + "\" has no method \"" + printable(m.method, 80) + "\"");
  }
}

// During a drain only the first line is kept and the rest are counted; outside one, the line is
// written at once.
void World::ignoreHostMessage(std::string line) {
  if (!ignoredInDrain_) {
    log_.write(line);
    return;
  }
  if (ignoredInDrain_->count++ == 0) ignoredInDrain_->first = std::move(line);
}

void World::deliverQueuedHostMessages() {
  // A flood of messages nobody takes writes one line per frame: the first such message's line,
  // with the count of the others.
  IgnoredMessages ignored;
  ignoredInDrain_ = &ignored;
  for (const HostMessage& m : hostMessages_.drain()) deliverHostMessage(m);
  // Reset before the local counter goes out of scope, so later messages are logged directly.
  ignoredInDrain_ = nullptr;
  if (ignored.count == 1) {
    log_.write(ignored.first);
  } else if (ignored.count > 1) {
    // With five ignored messages this writes the first one's line and "and 4 more".
    log_.write(ignored.first + " (and " + std::to_string(ignored.count - 1) + " more host messages ignored this frame)");
  }
}

void World::invokeLater(Component& c, std::string_view method, float seconds) {
  if (!c.kind().findMethod(method, ArgType::None)) {
    log_.write("Delayed call of \"" + std::string(method) + "\" on " + c.kind().name + " ignored: no such method");
    return;
  }
  // The wake time is in scaled game time, so a slower time scale delays the call. A negative delay
  // counts as 0, and the frame number keeps the call out of the current frame.
  delayed_.push_back({Ref<Component>(&c), std::string(method), time_.time() + std::max(0.f, seconds), time_.frameCount()});
}

// An empty method name cancels all waiting calls of the component; isInvoking reads it the same
// way.
void World::cancelInvoke(Component& c, std::string_view method) {
  std::erase_if(delayed_, [&](const DelayedCall& d) {
    return d.target.get() == &c && (method.empty() || d.method == method);
  });
}

bool World::isInvoking(const Component& c, std::string_view method) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
    return d.target.get() == &c && (method.empty() || d.method == method);
  });
}

void World::runDelayedCalls() {
  if (delayed_.empty()) return;
  std::vector<DelayedCall> batch;
  // Taken out first, because a called method may schedule new calls and would change the list
  // under the loop.
  batch.swap(delayed_);
  std::vector<DelayedCall> keep;
  for (auto& d : batch) {
    Component* c = d.target.get();
    if (!c || c->destroyPending_) continue;
    // A call made in frame 10 with delay 0 runs in frame 11 at the earliest, so a method that
    // reschedules itself cannot loop within one frame.
    if (d.frame >= time_.frameCount() || time_.time() < d.wakeAt) {
      keep.push_back(std::move(d));
      continue;
    }
    if (const MethodInfo* m = c->kind().findMethod(d.method, ArgType::None)) {
      ActingAs acting(acting_, *c);
      m->call(*c, Value{});
    }
  }
  // Calls scheduled while these ran come after the ones that were already waiting.
  keep.insert(keep.end(), std::make_move_iterator(delayed_.begin()), std::make_move_iterator(delayed_.end()));
  delayed_ = std::move(keep);
}

// ---------------------------------------------------------------------------------------------
// Frames

void World::frame(float dt) {
  // Written as a negation so that NaN is caught too; negative and infinite times also become 0.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  reportTimeScale();
  ++time_.frameCount_;
  time_.unscaledDeltaTime_ = dt;
  time_.unscaledTime_ += dt;
  // The cap limits game time only: unscaled time takes the full dt. With a cap of 0.25 and a scale
  // of 2, a 1 s frame advances game time by 0.5 s.
  const float scaled = std::min(dt, time_.maximumDeltaTime_) * time_.timeScale_;
  time_.deltaTime_ = scaled;
  time_.time_ += scaled;

  // Messages and a finished load come before runStarts, so the components they bring in are
  // started in this same frame.
  deliverQueuedHostMessages();
  finishPendingLoad();
  runStarts();
  // By index, since a hook may create a system on demand and make the vector reallocate.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();

  const double step = time_.fixedDeltaTime_;
  int steps = 0;
  // Physics catches up in fixed steps and the rest carries over: with a step of 0.02, game time
  // 0.05 gives steps to 0.02 and 0.04. The 1e-9 keeps a rounding error from putting off a step
  // that is due.
  while (time_.fixedTime_ + step <= time_.time_ + 1e-9) {
    if (steps++ == Time::kMaxStepsPerFrame) {
      dropBacklog();
      break;
    }
    time_.fixedTime_ += step;
    ++time_.stepCount_;
    time_.inStep_ = true;
    runHook(stepList_, kStepSlot, &Component::onStep);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(time_.fixedDeltaTime_);
    scheduler_.resumeStep();
    time_.inStep_ = false;
  }
  // steps goes past the maximum only when the backlog was dropped, so the first frame that keeps
  // up allows the message again.
  if (steps <= Time::kMaxStepsPerFrame) droppingSteps_ = false;

  runHook(frameList_, kFrameSlot, &Component::onFrame);
  // Routines and delayed calls run between the frame and late hooks, so onLateFrame sees their
  // results.
  scheduler_.resumeFrame();
  runDelayedCalls();
  runHook(lateList_, kLateSlot, &Component::onLateFrame);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterLateFrame();
  // Destroyed objects go only after the last component hook of the frame, so pointers taken during
  // those hooks stay valid until here.
  processDestroy();
  scheduler_.sweep();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
}

void World::dropBacklog() {
  // Too far behind to catch up (a long frame at a high time scale, a tiny step): physics time
  // skips the rest, so that no frame takes without end.
  if (!droppingSteps_) {
    // 0.7 s behind with a step of 0.2 s gives 3 whole steps. The count is capped at 1e18 below so
    // that it fits a long long.
    const double behind = std::floor((time_.time_ - time_.fixedTime_) / time_.fixedDeltaTime_);
    log_.write("Physics steps dropped: after " + std::to_string(Time::kMaxStepsPerFrame) + " steps of " +
               formatFloat(time_.fixedDeltaTime_) + " s in one frame, " +
               std::to_string(static_cast<long long>(std::min(behind, 1e18))) + " more were due (time scale " +
               formatFloat(time_.timeScale_) + "); they are skipped (said once while it lasts)");
  }
  droppingSteps_ = true;
  // Physics time jumps to game time, so the next frame starts without a debt.
  time_.fixedTime_ = time_.time_;
}

void World::reportTimeScale() {
  const std::optional<float> asked = time_.takeOutOfRange();
  if (!asked) return;
  log_.write("Time scale " + formatFloat(*asked) + " is out of range (0 to " + formatFloat(Time::kMaxTimeScale) + "); using " +
             formatFloat(time_.timeScale_));
}

void World::runFor(double seconds, float dt) {
  // Counts unscaled time, so the time scale does not change the number of frames. The 1e-9 avoids
  // an extra frame from rounding: 1 s at dt 0.25 runs four. dt must be positive and finite, or
  // time does not advance.
  const double end = time_.unscaledTime_ + seconds - 1e-9;
  while (time_.unscaledTime_ < end) frame(dt);
}

}  // namespace jr
