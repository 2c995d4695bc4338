#pragma once
// What World::buildFile makes of a scene or template file.

#include <memory>
#include <vector>

#include "engine/json.h"
#include "engine/scene_object.h"

namespace jr {

/// The objects of a scene or template file, built but not yet part of the world (no hook ran).
struct BuiltObjects {
  std::vector<std::unique_ptr<SceneObject>> all;  ///< pre-order
  std::vector<SceneObject*> roots;
  Json settings;                                  ///< the file's scene settings, if any
};

}  // namespace jr
