/*
 * Turns command-line arguments into Options and plays the game from them without a window.
 * startSession fills a GameSession step by step and stops at the first failure with an exit code.
 * runHeadless then steps the world until the frames or the script run out, and endSession closes
 * the host report and settles the exit code. The script's commands and the loop share the
 * session's quit flag.
 */
#include "headless.h"

#include <charconv>
#include <cstdio>

#include "common/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "host/host_report.h"
#include "host/host_report_summary.h"
#include "host/simulated_host.h"

namespace jr {

// The newline is added after escaping, so it stays a real line end while one inside the text does
// not.
void printLine(std::FILE* to, std::string_view text) {
  const std::string line = oneLine(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), to);
}

namespace {
template <class T>
bool parseNumber(const std::string& s, T& out) {
  // from_chars stops at the first character it cannot use, so "12x" yields 12 with p at the "x"
  // and the end check refuses it. Empty text and numbers too large for T come back as an error
  // code.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string usage() {
  return "usage: jumprun [--headless] [--frames N] [--script FILE] [--data-dir DIR] [--seed N]\n"
         "               [--assets DIR] [--frame-time SECONDS] [--host FILE | --no-host] [--screenshot FILE]\n"
         "               [--record FILE] [--host-report FILE]\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i onto the value, so the loop does not read it as an option. A leading dash is
    // accepted: "--frames -1" reaches the range check and gets that message.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-host") {
      o.noHost = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Negative counts are refused because -1 in Options means that no count was given.
      if (!parseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of at least 0, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.seed)) {
        error = "--seed needs a whole number, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--frame-time") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      o.frameTime = std::strtof(v.c_str(), &end);
      // Written as !(x > 0) so that NaN, which fails every comparison, is refused too. The upper
      // bound keeps 1 / frameTime at 1 or more for the closing frames in runHeadless.
      if (end == v.c_str() || *end != '\0' || !(o.frameTime > 0) || o.frameTime > 1) {
        error = "--frame-time needs seconds between 0 and 1, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--host") {
      if (!value(o.host)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--host-report") {
      if (!value(o.hostReport)) return std::nullopt;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}

// Returns 2 when the report or script named on the command line cannot be used, and 1 when the
// world or its first scene cannot be started.
int startSession(const Options& options, GameSession& session) {
  registerGameKinds(session.registry);

  WorldConfig config;
  config.assetRoot = options.assets.empty() ? std::filesystem::path(JR_DEFAULT_ASSET_DIR) : std::filesystem::path(options.assets);
  const std::string dataDir = options.dataDir.empty() ? Store::defaultDataDir() : options.dataDir;
  config.storePath = (std::filesystem::path(dataDir) / "prefs.db").string();
  config.seed = options.seed;
  try {
    session.world = std::make_unique<World>(session.registry, config);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jumprun: cannot start: %s\n", e.what());
    return 1;
  }
  World& world = *session.world;

  // Input, sound, rendering and UI models exist headless too; scenes may set their sky.
  installPresentationSystems(world);

  // The host activity: the desktop simulator configured by the shipped host.json unless another
  // file is named; none at all with --no-host. A configuration that cannot be used is logged and
  // the game plays without a host.
  if (!options.noHost) {
    session.hostFile = options.host.empty() ? config.assetRoot / "host.json" : std::filesystem::path(options.host);
    installSimulatedHost(world, session.hostFile);
  }

  // The host report watches from the first scene on, whatever host (or none) the world has.
  if (!options.hostReport.empty()) {
    session.hostReport = options.hostReport;
    if (Result<> opened = world.system<HostReport>().writeTo(session.hostReport); !opened) {
      std::fprintf(stderr, "jumprun: cannot write the host report: %s\n", opened.error().c_str());
      return 2;
    }
  }

  // The commands are registered before the script is parsed, because parseScript is given this
  // set. A bad script thus ends the program before the first frame.
  session.commands.addEngineCommands(session.quit);
  addInputCommands(session.commands);
  addSimulatedHostCommands(session.commands);
  if (!options.script.empty()) {
    const Result<std::string> text = readRegularFile(options.script);
    if (!text) {
      printLine(stderr, "jumprun: cannot read the script " + options.script + ": " + text.error());
      return 2;
    }
    ScriptParseResult parsed = parseScript(*text, options.script, session.commands);
    if (!parsed.ok()) {
      printLine(stderr, "jumprun: script refused: " + parsed.error);
      return 2;
    }
    session.player = std::make_unique<ScriptPlayer>(session.commands, std::move(parsed.events));
  }

  // Checked before loadScene(0), so that index 0 exists and the message can name the file to look
  // at.
  if (world.buildList().empty()) {
    std::fprintf(stderr, "jumprun: no scenes: %s/build.json is missing or empty\n", config.assetRoot.string().c_str());
    return 1;
  }
  return world.loadScene(0) ? 0 : 1;
}

int runHeadless(const Options& options) {
  GameSession session;
  if (int code = startSession(options, session)) return code;
  World* world = session.world.get();
  ScriptPlayer* player = session.player.get();
  const bool& quit = session.quit;
  // Without --frames, a script gives -1 (no limit) and no script gives 600, about 10 seconds at
  // the default frame time. An explicit count wins over the script's end, and 0 runs no frame.
  const int frames = options.frames >= 0 ? options.frames : (player ? -1 : 600);
  for (int i = 0; frames < 0 || i < frames; ++i) {
    // Due events go in before the frame so that it sees them, and quit is tested straight after so
    // that no further frame runs.
    if (player) player->applyDue(*world, world->time().unscaledTime());
    if (quit) break;
    world->frame(options.frameTime);
    // Applies just to runs without a frame limit. With --frame-time 0.25 the loop below adds 4
    // frames.
    if (frames < 0 && player && player->finished() && !quit) {
      // A script without "quit" ends a second after its last event.
      for (int k = 0; k < static_cast<int>(1.f / options.frameTime); ++k) world->frame(options.frameTime);
      break;
    }
  }
  return endSession(session, 0);
}

int endSession(GameSession& session, int code) {
  HostReport* report = session.world ? session.world->findSystem<HostReport>() : nullptr;
  if (!report) return code;
  // A failed finish does not end the work: the summary and companion files are still made from the
  // lines held, and the exit code becomes 1.
  if (Result<> finished = report->finish(); !finished) {
    std::fprintf(stderr, "jumprun: the host report is incomplete: %s\n", finished.error().c_str());
    code = 1;
  }
  HostReportSummary summary;
  summary.add(report->lines());
  std::fputs(summary.table().c_str(), stdout);
  // Flushed so that the table comes out ahead of an error line written below.
  std::fflush(stdout);
  if (Result<> written = writeReportCompanions(report->lines(), session.hostReport); !written) {
    std::fprintf(stderr, "jumprun: %s\n", written.error().c_str());
    code = 1;
  }
  return code;
}

}  // namespace jr
