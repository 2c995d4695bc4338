#include "window_main.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "desktop/desktop_game.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/world.h"
#include "host/simulated_host.h"

namespace jr {

void registerGameKinds(Registry& registry);  // generated from the folders that are built

namespace {

// Ends the rewarded video the simulator is playing, when the simulator can do that; the window
// then shows videos as overlays. Without it videos play on the simulator's own clock, unseen.
template <class Host>
std::function<bool(bool)> videoEnder(Host* host) {
  if constexpr (requires(Host& h) { h.endVideo(true); }) {
    if (host) return [host](bool rewarded) { return host->endVideo(rewarded); };
  }
  return {};
}

std::string settingsComment(const Options& o) {
  std::ostringstream s;
  s << "jumprun session; replay: jumprun --headless --script THIS_FILE --frame-time " << o.frameTime << " --seed "
    << o.seed;
  if (!o.assets.empty()) s << " --assets " << o.assets;
  if (o.noHost) s << " --no-host";
  else if (!o.host.empty()) s << " --host " << o.host;
  s << " --data-dir <a copy of the data directory as it was at the start>";
  return s.str();
}

}  // namespace

int runWindow(const Options& options) {
  const double started = desktop::steadySeconds();
  // The window first: without a display this one line is all the program says.
  std::string error;
  std::unique_ptr<desktop::DesktopGame> game = desktop::DesktopGame::open({}, error);
  if (!game) {
    std::fprintf(stderr, "jumprun: cannot open the game window: %s; run with --headless to play without a window\n",
                 error.c_str());
    return 1;
  }

  Registry registry;
  registerGameKinds(registry);
  WorldConfig config;
  config.assetRoot = options.assets.empty() ? std::filesystem::path(JR_DEFAULT_ASSET_DIR) : std::filesystem::path(options.assets);
  const std::string dataDir = options.dataDir.empty() ? Store::defaultDataDir() : options.dataDir;
  config.storePath = (std::filesystem::path(dataDir) / "prefs.db").string();
  config.seed = options.seed;
  std::unique_ptr<World> world;
  try {
    world = std::make_unique<World>(registry, config);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jumprun: cannot start: %s\n", e.what());
    return 1;
  }
  installPresentationSystems(*world);

  std::filesystem::path hostFile;
  if (!options.noHost) {
    hostFile = options.host.empty() ? config.assetRoot / "host.json" : std::filesystem::path(options.host);
    installSimulatedHost(*world, hostFile);
  }

  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  std::unique_ptr<ScriptPlayer> player;
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "jumprun: cannot read the script %s\n", options.script.c_str());
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    ScriptParseResult parsed = parseScript(ss.str(), options.script, commands);
    if (!parsed.ok()) {
      std::fprintf(stderr, "jumprun: script refused: %s\n", parsed.error.c_str());
      return 2;
    }
    player = std::make_unique<ScriptPlayer>(commands, std::move(parsed.events));
  }
  if (world->buildList().empty()) {
    std::fprintf(stderr, "jumprun: no scenes: %s/build.json is missing or empty\n", config.assetRoot.string().c_str());
    return 1;
  }
  if (!world->loadScene(0)) return 1;

  desktop::DesktopRunSettings run;
  run.frames = options.frames;
  if (!options.screenshot.empty() && run.frames < 0) run.frames = 1;
  run.screenshot = options.screenshot;
  run.paced = options.screenshot.empty();
  run.record = options.record;
  run.recordComment = settingsComment(options);
  run.frameTime = options.frameTime;
  run.hostFile = hostFile;
  run.hostOverlays = !options.noHost;
  run.startedAt = started;
  run.endVideo = videoEnder(dynamic_cast<SimulatedHost*>(&world->host()));
  std::fprintf(stderr, "jumprun: %s\n", game->description().c_str());
  const desktop::DesktopRunResult result = game->run(*world, commands, player.get(), quit, run);
  if (result.exitCode != 0) {
    std::fprintf(stderr, "jumprun: %s\n", result.error.c_str());
    return result.exitCode;
  }
  std::fprintf(stderr,
               "jumprun: %d frames; first frame shown %.0f ms after start; frames took %.2f ms on average; memory %.0f MB\n",
               result.framesRun, result.firstFrameMs, result.averageFrameMs, result.residentMB);
  return 0;
}

}  // namespace jr
