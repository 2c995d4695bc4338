/*
 * Sets up a complete game world for tests and plays a timed script through it. The constructor
 * fills the registry before the world is built on it, then adds the presentation systems and the
 * simulated host. run() reports its failures as text, while a refused host makes the constructor
 * throw.
 */
#include "e2e/playthrough.h"
#include "game/game_statics.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/script.h"
#include "game/game_kinds.h"
#include "host/simulated_host.h"

namespace jr::e2e {

Playthrough::Playthrough(const std::filesystem::path& assets, const std::filesystem::path& dataDir, std::uint32_t seed) {
  // Game statics live outside the World, so they are cleared here and again after the world is
  // gone, and two overlapping instances would disturb each other.
  resetGameStatics();
  registerGameKinds(registry_);
  WorldConfig config;
  config.assetRoot = assets;
  config.storePath = (dataDir / "prefs.db").string();
  config.seed = seed;
  config.captureLog = true;
  world_ = std::make_unique<World>(registry_, config);
  world_->log().setSink([](std::string_view) {});
  installPresentationSystems(*world_);
  if (!installSimulatedHost(*world_, assets / "host.json"))
    throw std::runtime_error("the host simulator refused " + (assets / "host.json").string());
}

Playthrough::~Playthrough() {
  world_.reset();
  resetGameStatics();
}

std::string Playthrough::run(const std::filesystem::path& script, float frameTime, int maxFrames) {
  std::ifstream in(script, std::ios::binary);
  if (!in) return "cannot read " + script.string();
  std::stringstream text;
  text << in.rdbuf();
  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  // Parsing comes before the scene load, so a bad script returns its error with the world
  // untouched.
  ScriptParseResult parsed = parseScript(text.str(), script.string(), commands);
  if (!parsed.ok()) return parsed.error;
  ScriptPlayer player(commands, std::move(parsed.events));
  if (!world_->loadScene(0)) return "build index 0 did not load";
  for (frames_ = 0; frames_ < maxFrames; ++frames_) {
    // Events follow unscaled time, so a script can still press buttons while the game is paused at
    // time scale 0.
    player.applyDue(*world_, world_->time().unscaledTime());
    if (quit) return "";
    world_->frame(frameTime);
    if (player.finished()) {
      // The cast rounds down: a frame time of 0.03 gives 33 closing frames.
      world_->runFrames(static_cast<int>(1.f / frameTime), frameTime);
      return "";
    }
  }
  return "the script did not end within " + std::to_string(maxFrames) + " frames";
}

}  // namespace jr::e2e
