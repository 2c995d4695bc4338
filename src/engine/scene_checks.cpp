/*
 * Loads scene files one by one and collects the problems found as a list instead of stopping at
 * the first. A file that fails to load yields a single problem and skips the checks; otherwise
 * each registered check runs over its root objects and appends to the shared list. The model check
 * is registered by the constructor, so it runs ahead of those added later.
 */
#include "engine/scene_checks.h"

#include "engine/animator.h"
#include "engine/built_objects.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/models.h"
#include "engine/render.h"
#include "engine/scene_walk.h"
#include "engine/world.h"

namespace jr {

namespace {

// Models named by renderers, with their nodes and clips, and the clips animators play.
void checkModels(World& world, const std::string& scene, const std::vector<SceneObject*>& roots,
                 std::vector<SceneProblem>& out) {
  Models& models = world.system<Models>();
  forEach<Renderer>(roots, [&](SceneObject& o, const Renderer& r) {
    if (r.model.empty()) return;
    auto m = models.load(r.model);
    // Without a model there is nothing to look nodes or clips up in, so one problem stands for the
    // whole renderer.
    if (!m) {
      out.push_back({scene, pathOf(o), "Renderer.model", m.error()});
      return;
    }
    const Model& model = **m;
    if (!r.node.empty() && model.findNode(r.node) < 0) {
      out.push_back({scene, pathOf(o), "Renderer.node", "model \"" + r.model + "\" has no node \"" + r.node + "\""});
    }
    if (!r.clip.empty() && !model.findClip(r.clip)) {
      out.push_back({scene, pathOf(o), "Renderer.clip", "model \"" + r.model + "\" has no clip \"" + r.clip + "\""});
    }
    if (const Animator* a = o.getComponent<Animator>()) {
      for (const AnimatorClip& c : a->clips) {
        if (!model.findClip(c.clip)) {
          out.push_back({scene, pathOf(o), "Animator.clips", "model \"" + r.model + "\" has no clip \"" + c.clip + "\""});
        }
      }
    }
  });
}

}  // namespace

SceneValidator::SceneValidator() { add(checkModels); }

// Empty parts drop out: a full problem reads "a.json: Door (Renderer.node): message", one about
// the whole file "a.json: message".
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
    // Files under the asset root are shown relative to it, with forward slashes. With root
    // /game/assets, /game/assets/scenes/a.json becomes scenes/a.json, while /tmp/a.json would
    // start with ".." and keeps its full path.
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
