#pragma once
// A scene-object template field: names a template file in assets/templates/ (without ".json").
// World::instantiate copies it at a position and rotation.

#include <string>

namespace jr {

struct Prefab {
  std::string name;  ///< template name; empty: none
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const Prefab&) const = default;
};

}  // namespace jr
