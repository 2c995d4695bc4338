/*
 * Keeps component kinds findable by name or C++ type, and looks up their fields, methods and
 * commands by linear search. A kind enters through insert, which Registry::add calls once the kind
 * is fully built; after that the finders hand out pointers into it, or nullptr when nothing
 * matches.
 */
#include "engine/registry.h"

#include "engine/scene_object.h"

namespace jr {

const FieldInfo* ComponentKind::findField(std::string_view n) const {
  for (const auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

// Name and argument type must both match, so one name can be registered once per argument type.
const MethodInfo* ComponentKind::findMethod(std::string_view n, ArgType arg) const {
  for (const auto& m : methods) {
    if (m.name == n && m.arg == arg) return &m;
  }
  return nullptr;
}

const CommandInfo* ComponentKind::findCommand(std::string_view n) const {
  for (const auto& c : commands) {
    if (c.name == n) return &c;
  }
  return nullptr;
}

Registry::Registry() {
  // The cast and std::get are unchecked here: the caller must pass a scene object and a bool
  // value.
  objectMethods_.push_back({"SetActive", ArgType::Bool, [](EngineObject& o, const Value& v) {
                              static_cast<SceneObject&>(o).setActive(std::get<bool>(v));
                            }});
}

// Both maps hold raw pointers into kinds_. They stay valid as the vector grows, because each kind
// has its own heap allocation.
ComponentKind& Registry::insert(std::unique_ptr<ComponentKind> kind) {
  ComponentKind& ref = *kind;
  assert(!byName_.count(ref.name) && "component kind registered twice");
  byName_[ref.name] = &ref;
  byType_[ref.type] = &ref;
  kinds_.push_back(std::move(kind));
  return ref;
}

const ComponentKind* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentKind* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

void Registry::resetStatics() const {
  for (const auto& kind : kinds_) {
    if (kind->resetStatics) kind->resetStatics();
  }
}

// A temporary registry is enough: the reset functions touch process-wide statics, not the
// registry.
void resetKindStatics(void (*registerKinds)(Registry&)) {
  Registry kinds;
  registerKinds(kinds);
  kinds.resetStatics();
}

const MethodInfo* Registry::findObjectMethod(std::string_view name, ArgType arg) const {
  for (const auto& m : objectMethods_) {
    if (m.name == name && m.arg == arg) return &m;
  }
  return nullptr;
}

}  // namespace jr
