#pragma once
// A whole-game headless run over the shipped assets, the way `jumprun --headless --script` plays
// it: the game's kinds, the presentation models, the desktop host simulator configured by the
// shipped host.json, a store in a given folder, build index 0 first, and a timed input script.
// Used by the playthrough tests and the playthrough benchmark.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/world.h"
#include "game/game_statics.h"

namespace jr::e2e {

class Playthrough {
 public:
  /// A world over `assets` with its store at `dataDir`/prefs.db; log lines are kept in memory
  /// and not printed. Throws std::runtime_error when the world or the host cannot start.
  Playthrough(const std::filesystem::path& assets, const std::filesystem::path& dataDir, std::uint32_t seed = 1);
  ~Playthrough();

  /// Loads build index 0 and plays `script` frame by frame (`frameTime` simulated seconds each)
  /// until the script quits or, without "quit", one second after its last event; at most
  /// `maxFrames` frames. Returns "" when the script ran to its end, else what went wrong.
  std::string run(const std::filesystem::path& script, float frameTime = 1.f / 60.f, int maxFrames = 200000);

  World& world() { return *world_; }
  /// Every log line written so far, in order.
  const std::vector<std::string>& log() const { return world_->log().lines(); }
  /// Frames run by run().
  int frames() const { return frames_; }

 private:
  Registry registry_;
  std::unique_ptr<World> world_;
  int frames_ = 0;
};

}  // namespace jr::e2e
