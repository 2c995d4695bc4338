#pragma once
// Walking a scene file's built objects for the authoring tool's checks: every component of a kind
// in hierarchy order, an object's path as scene files name it, and whether it is active when the
// scene starts (the objects were built but never added to a world, so this is read from the
// objects' own flags).

#include <functional>
#include <string>
#include <vector>

#include "engine/scene_object.h"

namespace jr {

/// The object's path from its root ("GameCanvas/RelivePanel").
inline std::string pathOf(const SceneObject& o) {
  std::string p = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) p = t->object().name() + "/" + p;
  return p;
}

/// Whether the object and all its ancestors are active in the file.
inline bool activeAtStart(const SceneObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    if (!t->object().activeSelf()) return false;
  }
  return true;
}

/// Calls `f` for every component of kind T below `roots`, in hierarchy order (pre-order, children
/// in order).
template <class T>
void forEach(const std::vector<SceneObject*>& roots, const std::function<void(SceneObject&, T&)>& f) {
  std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components()) {
      if (T* t = dynamic_cast<T*>(c.get())) f(*o, *t);
    }
    const Transform& tr = o->transform();
    for (int i = tr.childCount(); i-- > 0;) stack.push_back(&tr.child(i)->object());
  }
}

}  // namespace jr
