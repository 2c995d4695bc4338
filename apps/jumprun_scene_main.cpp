// jumprun-scene: the level designer's tool.
//
//   jumprun-scene validate [FILE...]                 check every scene of the build list (and FILEs)
//   jumprun-scene attach SCENE OBJECT KIND           add a component and run its attach-time set-up
//   jumprun-scene run SCENE OBJECT KIND COMMAND      run a component's authoring command
//   --assets DIR                                     another asset folder than the shipped one
//
// SCENE is a scene file (a path, or a path inside the asset folder); OBJECT is the object's path
// in the scene ("Canvas/LevelPanel"). attach and run write the scene back in place; fields left at
// their defaults are not written, everything else keeps its meaning. The new text goes to a
// temporary file beside the scene, which replaces it once written and synced: when anything fails
// (a full disk, a size limit) the scene stays as it was, and the tool says why and exits 1.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "engine/built_objects.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_checks.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "game/scene_checks.h"

namespace {

int usage() {
  std::fputs(
      "usage: jumprun-scene validate [FILE...]\n"
      "       jumprun-scene attach SCENE OBJECT KIND\n"
      "       jumprun-scene run SCENE OBJECT KIND COMMAND\n"
      "options: --assets DIR\n",
      stderr);
  return 2;
}

// One line on standard error, control characters escaped as the log writes them.
void say(const std::string& text) {
  const std::string line = jr::oneLine(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::filesystem::path locate(const std::filesystem::path& assets, const std::string& scene) {
  if (std::filesystem::exists(scene)) return scene;
  return assets / scene;
}

/// Loads a scene for editing (no game hooks run), applies `edit`, and writes it back.
int editScene(jr::World& world, const std::filesystem::path& file, const std::string& objectPath,
              const std::function<bool(jr::SceneObject&)>& edit) {
  jr::Json original;
  jr::BuiltObjects built;
  try {
    original = jr::World::readJson(file, file.string());
    built = world.buildFile(original, file.string(), false);
  } catch (const jr::LoadError& e) {
    say(std::string("jumprun-scene: ") + e.what());
    return 1;
  }
  world.adopt(built);
  const auto roots = world.rootsOf(world.activeScene().id);
  jr::ObjectResolver resolver(roots);
  jr::SceneObject* target = resolver.find(objectPath);
  if (!target) {
    say("jumprun-scene: " + file.string() + ": no object \"" + objectPath + "\"");
    return 1;
  }
  if (!edit(*target)) return 1;
  jr::Json out = world.saveObjects(world.rootsOf(world.activeScene().id));
  if (original.contains("settings")) out["settings"] = original["settings"];
  if (const jr::Result<> written = jr::writeFileSafely(file, jr::dumpForDesigners(out)); !written) {
    say("jumprun-scene: " + written.error() + "; the scene is unchanged");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes the write fail with an error the tool reports, not a signal.
  jr::reportFileSizeLimitAsWriteError();
  std::vector<std::string> args;
  std::filesystem::path assets = JR_DEFAULT_ASSET_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return usage();
  jr::Registry registry;
  jr::registerGameKinds(registry);
  jr::WorldConfig config;
  config.assetRoot = assets;
  config.editMode = true;
  config.captureLog = true;
  jr::World world(registry, config);
  // Scene settings (the sky) and the UI, render and audio models are known to the loader.
  jr::installPresentationSystems(world);
  world.log().setSink([](std::string_view line) { std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data()); });

  const std::string& verb = args[0];
  if (verb == "validate") {
    std::vector<std::filesystem::path> files;
    for (const auto& e : world.buildList()) files.push_back(assets / e.file);
    for (size_t i = 1; i < args.size(); ++i) files.push_back(args[i]);
    jr::SceneValidator validator;
    jr::addGameSceneChecks(validator);
    const std::vector<jr::SceneProblem> problems = validator.validate(world, files);
    for (const auto& p : problems) std::printf("%s\n", jr::oneLine(p.text()).c_str());
    std::printf("%zu scene(s) checked, %zu problem(s)\n", files.size(), problems.size());
    return problems.empty() ? 0 : 1;
  }
  if (verb == "attach" && args.size() == 4) {
    return editScene(world, locate(assets, args[1]), args[2], [&](jr::SceneObject& o) {
      jr::Component* c = o.addComponent(args[3]);
      if (!c) return false;
      c->Reset();
      return true;
    });
  }
  if (verb == "run" && args.size() == 5) {
    return editScene(world, locate(assets, args[1]), args[2], [&](jr::SceneObject& o) {
      jr::Component* c = o.getComponent(args[3]);
      if (!c) {
        say("jumprun-scene: \"" + args[2] + "\" has no " + args[3]);
        return false;
      }
      const jr::CommandInfo* cmd = c->kind().findCommand(args[4]);
      if (!cmd) {
        say("jumprun-scene: " + args[3] + " has no authoring command \"" + args[4] + "\"");
        return false;
      }
      cmd->run(*c);
      return true;
    });
  }
  return usage();
}
