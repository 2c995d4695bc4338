#pragma once
// Scene validation for the authoring tool: every file must load (syntax, kinds, fields, types,
// references, event targets and methods), and then pass the checks that game subsystems add for
// the configuration their components expect but do not check at run time. The engine's own check
// always runs: every model a renderer names loads, and has the node and clip named with it, and
// every clip an animator plays is in the model of its object's renderer.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace jr {

class SceneObject;
class World;

struct SceneProblem {
  std::string scene;   ///< file, as shown
  std::string object;  ///< object path ("" for the whole file)
  std::string field;   ///< component kind and field ("" when not about one field)
  std::string message;
  std::string text() const;
};

/// A check over one loaded scene's root objects; appends what it finds.
using SceneCheck = std::function<void(World& world, const std::string& scene, const std::vector<SceneObject*>& roots,
                                      std::vector<SceneProblem>& out)>;

class SceneValidator {
 public:
  SceneValidator();
  void add(SceneCheck check) { checks_.push_back(std::move(check)); }
  /// Loads each file (without adding it to the world) and runs every check on it.
  std::vector<SceneProblem> validate(World& world, const std::vector<std::filesystem::path>& files) const;

 private:
  std::vector<SceneCheck> checks_;
};

}  // namespace jr
