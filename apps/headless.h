#pragma once
// The program's options and the headless run, shared by the programs that play the game.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/registry.h"
#include "engine/script.h"
#include "engine/world.h"

namespace jr {

struct Options {
  bool headless = false;
  int frames = -1;            ///< -1: until the script quits (or 600 frames without a script)
  std::string script;         ///< --script FILE
  std::string dataDir;        ///< --data-dir DIR (default: the user's data directory)
  std::string assets;         ///< --assets DIR (default: the shipped assets)
  std::uint32_t seed = 1;     ///< --seed N
  float frameTime = 1.f / 60.f;  ///< --frame-time S: simulated seconds per headless frame
  std::string screenshot;     ///< --screenshot FILE (window only)
  std::string record;         ///< --record FILE: the window session's input as a script (window only)
  std::string host;           ///< --host FILE
  bool noHost = false;        ///< --no-host
  std::string hostReport;     ///< --host-report FILE: every host call and message of the run
  bool help = false;
};

/// Writes `text` to `to` as one line (control characters escaped, as the log writes them).
void printLine(std::FILE* to, std::string_view text);

/// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage();

/// What both programs set up the same way, so that a session recorded in the window replays
/// headless: the registry, the world (store in the data directory, presentation systems, the
/// host simulator unless --no-host), the script commands and the parsed --script, and the first
/// scene load requested.
struct GameSession {
  Registry registry;
  std::unique_ptr<World> world;  // after the registry: it refers to it
  bool quit = false;             // set by the script's "quit"
  ScriptCommands commands;
  std::unique_ptr<ScriptPlayer> player;  // when --script was given
  std::filesystem::path hostFile;        // empty with --no-host
  std::filesystem::path hostReport;      // --host-report FILE, when given
};

/// Fills `session` as described above; 0 on success, else the process exit code (the reason is
/// written to standard error).
int startSession(const Options& options, GameSession& session);

/// Ends what startSession began once the run is over: with --host-report, finishes the report,
/// prints its summary on standard output and writes the summary table and the timeline beside it.
/// Returns the process exit code: `code`, or 1 when the report could not be written.
int endSession(GameSession& session, int code);

/// Runs the game without a window; returns the process exit code.
int runHeadless(const Options& options);

}  // namespace jr
