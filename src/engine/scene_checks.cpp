#include "engine/scene_checks.h"

#include "engine/built_objects.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/world.h"

namespace jr {

std::string SceneProblem::text() const {
  std::string t = scene;
  if (!object.empty()) t += ": " + object;
  if (!field.empty()) t += " (" + field + ")";
  return t + ": " + message;
}

std::vector<SceneProblem> SceneValidator::validate(World& world, const std::vector<std::filesystem::path>& files) const {
  std::vector<SceneProblem> out;
  for (const auto& file : files) {
    std::string shown = file.string();
    std::error_code ec;
    auto rel = std::filesystem::relative(file, world.assetRoot(), ec);
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) shown = rel.generic_string();
    BuiltObjects built;
    try {
      built = world.buildFile(World::readJson(file, shown), shown, false);
    } catch (const LoadError& e) {
      out.push_back({e.file(), "", "", (e.location().empty() ? "" : e.location() + ": ") + e.problem()});
      continue;
    }
    for (const SceneCheck& check : checks_) check(world, shown, built.roots, out);
  }
  return out;
}

}  // namespace jr
