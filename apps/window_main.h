#pragma once
// The game in a window (the desktop front-end), for the programs that can open one.

#include "headless.h"

namespace jr {

/// Plays the game in a 1280 x 720 window from build index 0 with the same world set-up as the
/// headless run (so a `--record` session replays headless). Without a display it prints one line
/// saying so, pointing to --headless, and returns 1. Returns the process exit code.
int runWindow(const Options& options);

}  // namespace jr
