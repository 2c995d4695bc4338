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

namespace {

// Ends the rewarded video the simulator is playing, when the simulator can do that; the window
// then shows videos as overlays. Without it videos play on the simulator's own clock, unseen.
template <class Host>
std::function<bool(bool)> videoEnder(Host* host) {
  // Tested at compile time, so a Host without endVideo still compiles and gets an empty function,
  // as a null host does.
  if constexpr (requires(Host& h) { h.endVideo(true); }) {
    if (host) return [host](bool rewarded) { return host->endVideo(rewarded); };
  }
  return {};
}

// Lets the window put up a card for every interstitial the simulator shows.
std::function<void(std::function<void(const std::string&)>)> interstitialLink(SimulatedHost* host) {
  if (!host) return {};
  return [host](std::function<void(const std::string&)> show) { host->onInterstitial = std::move(show); };
}

std::string settingsComment(const Options& o) {
  std::ostringstream s;
  s << "jumprun session; replay: jumprun --headless --script THIS_FILE --frame-time " << o.frameTime << " --seed "
    << o.seed;
  if (!o.assets.empty()) s << " --assets " << o.assets;
  // Same precedence as in startSession: --no-host makes a given --host file irrelevant, so only
  // one of them is written.
  if (o.noHost) s << " --no-host";
  else if (!o.host.empty()) s << " --host " << o.host;
  s << " --data-dir <a copy of the data directory as it was at the start>";
  return s.str();
}

}  // namespace

int runWindow(const Options& options) {
  const double started = desktop::steadySeconds();
  // The window first: without a display this one line is all the program says.
  Result<std::unique_ptr<desktop::DesktopGame>> opened = desktop::DesktopGame::open({});
  if (!opened) {
    std::fprintf(stderr, "jumprun: cannot open the game window: %s; run with --headless to play without a window\n",
                 opened.error().c_str());
    return 1;
  }
  std::unique_ptr<desktop::DesktopGame> game = std::move(*opened);

  GameSession session;
  if (int code = startSession(options, session)) return code;
  World* world = session.world.get();
  const std::filesystem::path& hostFile = session.hostFile;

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
  auto* simulator = dynamic_cast<SimulatedHost*>(&world->host());
  run.endVideo = videoEnder(simulator);
  run.connectInterstitials = interstitialLink(simulator);
  std::fprintf(stderr, "jumprun: %s\n", game->description().c_str());
  const Result<desktop::DesktopRunResult> ran = game->run(*world, session.commands, session.player.get(), session.quit, run);
  if (!ran) {
    printLine(stderr, "jumprun: " + ran.error());
    return endSession(session, 1);
  }
  const desktop::DesktopRunResult& result = *ran;
  std::fprintf(stderr,
               "jumprun: %d frames; first frame shown %.0f ms after start; frames took %.2f ms on average; memory %.0f MB\n",
               result.framesRun, result.firstFrameMs, result.averageFrameMs, result.residentMB);
  return endSession(session, 0);
}

}  // namespace jr
