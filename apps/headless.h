#pragma once
// The program's options and the headless run, shared by the programs that play the game.

#include <cstdint>
#include <optional>
#include <string>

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
  bool help = false;
};

/// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage();

/// Runs the game without a window; returns the process exit code.
int runHeadless(const Options& options);

}  // namespace jr
