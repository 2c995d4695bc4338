#pragma once
// A world with every game kind, a recording host and the presentation systems, plus builders for
// the pieces the player tests put together: ground boxes, the player with a real capsule, the
// camera rig and moving traps. Time runs one physics step (0.02 s) per frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/host_bridge.h"
#include "engine/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "game/game_statics.h"
#include "level/move_trap.h"
#include "player/player_controller.h"
#include "support/test_world.h"

namespace jr::test {

/// The fixed step every player test runs at (the engine's default).
inline constexpr float kStep = 0.02f;

/// Asset root of the player tests: templates/ (the locator "Locator") and sounds/.
std::filesystem::path playerAssets();

struct GameWorld {
  GameWorld();
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  World& operator*() { return *tw.world; }
  World* operator->() { return tw.world.get(); }
  World& world() { return *tw.world; }
  Input& input() { return tw.world->system<Input>(); }
  Log& log() { return tw.world->log(); }

  /// One frame of exactly one physics step.
  void step(int n = 1) { tw.world->runFrames(n, kStep); }

  TestWorld tw;
  RecordingHost* host = nullptr;
};

/// A solid box of `size` centred at `center`, optionally rotated (Euler degrees) and tagged.
SceneObject& addBox(World& world, const std::string& name, Vector3 center, Vector3 size, Vector3 euler = {},
                    const std::string& tag = "Untagged");

/// The player: an upright capsule (height 2, radius 0.5, skin 0.08, centre 1 above the origin),
/// an animator, a mesh renderer and the PlayerController with the "Locator" template.
PlayerController& addPlayer(World& world, Vector3 position);

/// The camera rig: "Rig" (CameraController) → "Pivot" → "Main Camera" (tagged MainCamera, Camera).
/// `yaw` turns the root about up, `pitch` tilts the pivot.
struct Rig {
  SceneObject* root = nullptr;
  SceneObject* pivot = nullptr;
  SceneObject* camera = nullptr;
};
Rig addRig(World& world, float yaw = 0, float pitch = 0);

/// One stop of a test trap: marker position, speed, stay.
struct StopSpec {
  Vector3 position;
  float speed = 3;
  float stay = 1.5f;
};
/// A trap "Trap" whose moving child "Platform" (a box tagged "Moving trap", `platformSize`) starts
/// at `start`; markers (renderer and box collider each) under "Points", filled in with the
/// authoring command "ResetList" and then given the stops' speeds and stays.
MoveTrap& addTrap(World& world, Vector3 start, const std::vector<StopSpec>& stops, int movtType = 0,
                  Vector3 platformSize = {3, 0.5f, 3});

/// Lines of the captured log equal to `line`.
int logCount(World& world, const std::string& line);

}  // namespace jr::test
