/*
 * Holds an object's own state and reports changes that affect others to the World. Activation, new
 * components and a new parent each update the local fields first and then call the World, which
 * reads them to bring the hierarchy up to date. All ways of adding a component meet in
 * addComponentOfKind.
 */
#include "engine/scene_object.h"

#include <cassert>
#include <functional>

#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Components go before the transform they may point at.
  components_.clear();
  rect_.reset();
}

LayoutRect& SceneObject::addRect() {
  if (!rect_) rect_ = std::make_unique<LayoutRect>(*this);
  return *rect_;
}

void SceneObject::setActive(bool active) {
  // Setting the current value again does nothing, so no refresh is triggered.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_.refreshActive(*this);
}

const Scene& SceneObject::scene() const { return world_.sceneById(sceneId_); }

bool SceneObject::keptAcrossLoads() const { return sceneId_ == kKeptSceneId; }

Component* SceneObject::addComponentOfType(const std::type_info& type) {
  const ComponentKind* kind = world_.registry().find(std::type_index(type));
  assert(kind && "component kind not registered");
  return kind ? addComponentOfKind(*kind) : nullptr;
}

// Returns nullptr for a kind without a factory. The owner, kind and hooks must be in place before
// componentAdded, which may run hooks that use them. The component keeps a pointer to `kind`, so
// the kind must outlive it.
Component* SceneObject::addComponentOfKind(const ComponentKind& kind) {
  if (!kind.factory) return nullptr;
  std::unique_ptr<Component> c = kind.factory();
  c->object_ = this;
  c->kind_ = &kind;
  c->hooks_ = kind.hooks;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_.componentAdded(*raw);
  return raw;
}

Component* SceneObject::addComponent(std::string_view kindName) {
  const ComponentKind* kind = world_.registry().find(kindName);
  if (!kind || !kind->factory) {
    world_.log().write("Cannot add component: unknown kind \"" + std::string(kindName) + "\"");
    return nullptr;
  }
  return addComponentOfKind(*kind);
}

Component* SceneObject::getComponent(std::string_view kindName) const {
  for (const auto& c : components_) {
    if (!c->destroyPending_ && c->kind().name == kindName) return c.get();
  }
  return nullptr;
}

// Gives -1 when the object is not among the roots of its scene, as for a child object.
int SceneObject::rootIndex() const {
  int i = 0;
  for (SceneObject* r : world_.rootsOf(sceneId_)) {
    if (r == this) return i;
    ++i;
  }
  return -1;
}

// Moving under a parent from another scene passes that scene's id to the whole subtree; becoming a
// root leaves the ids as they are. Active state is refreshed in both cases, since it depends on
// the parents.
void SceneObject::parentChanged() {
  if (world_.tearingDown()) return;
  // A moved object keeps the scene of its new root.
  if (Transform* p = transform_.parent()) {
    const std::uint64_t scene = p->root().object().sceneId_;
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
      o.sceneId_ = scene;
      for (Transform* t : o.transform_.children()) mark(t->object());
    };
    mark(*this);
  }
  world_.refreshActive(*this);
}

}  // namespace jr
