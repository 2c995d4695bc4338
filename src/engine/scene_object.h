#pragma once
// Scene objects: a name, a tag, an active flag, a transform, an optional layout rectangle (UI
// objects) and components. Objects are made and destroyed through the World; destruction takes
// effect at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/layout_rect.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace jr {

class World;

class SceneObject : public EngineObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// Tag for lookups and physics rules ("Untagged" by default).
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer index 0..31 (ray casts can skip layers; see engine/physics).
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  /// The layout rectangle of a UI object, or nullptr.
  LayoutRect* rect() const { return rect_.get(); }
  /// Gives the object a layout rectangle (returns the existing one if any).
  LayoutRect& addRect();

  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all of its parents.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; the hooks of the object and its children follow at once.
  void setActive(bool active);

  /// The scene this object belongs to (for an object kept across loads, the kept scene).
  const Scene& scene() const;
  /// Whether this object survives scene loads.
  bool keptAcrossLoads() const;
  /// Destruction was requested and takes effect at the end of this frame.
  bool destroyPending() const { return destroyPending_; }

  // Components.
  /// Adds a component of a registered kind; its hooks run at once if the object is active.
  template <class T>
  T* addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(addComponentOfType(typeid(T)));
  }
  /// Adds a component by its kind's registered name; nullptr (and a log line) for an unknown kind.
  Component* addComponent(std::string_view kindName);
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    }
    return out;
  }
  /// Depth-first over this object and its descendants (inactive ones only when asked).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children()) {
      if (auto* t = c->object().template getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  /// The first component whose kind has this registered name.
  Component* getComponent(std::string_view kindName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Position among the root objects of its scene (for root objects; see Transform::siblingIndex).
  int rootIndex() const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->object().collectInChildren(out, includeInactive);
  }
  Component* addComponentOfType(const std::type_info& type);
  Component* addComponentOfKind(const ComponentKind& kind);
  void parentChanged();

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until the world adopts the object
  bool destroyPending_ = false;
  bool adopted_ = false;            // known to the world (hooks run); false while a file loads
  std::uint64_t sceneId_ = 0;
  size_t slot_ = 0;                 // position in the world's object list
  Transform transform_;
  std::unique_ptr<LayoutRect> rect_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace jr
