#pragma once
// What every fuzz target shares: the game's component kinds, registered once per process, and a
// fresh world per input (in-memory store, silent log, a host that has every method), with the
// game's process-wide statics cleared before and after.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/registry.h"
#include "engine/world.h"
#include "game/game_statics.h"

namespace jr::fuzz {

/// The registry holding the engine's and the game's kinds (built on first use).
Registry& gameRegistry();

/// The shipped assets folder.
std::filesystem::path shippedAssets();

/// A world for one input. Its log keeps nothing and prints nothing, so that a run's output shows
/// only what the fuzzer says; its host records calls and accepts every method.
struct FuzzWorld {
  /// A playing world, or with `editMode` an editing one (no lifecycle hook runs), on the shipped
  /// assets or on `assets`.
  explicit FuzzWorld(bool editMode = false, const std::filesystem::path& assets = {});
  ~FuzzWorld();
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;
  std::unique_ptr<World> world;
  World& operator*() { return *world; }
  World* operator->() { return world.get(); }
};

/// Stops the run with a message when a property the target checks does not hold.
[[noreturn]] void fail(std::string_view what);

}  // namespace jr::fuzz
