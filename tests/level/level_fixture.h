#pragma once
// Shared set-up of the level-mechanism and level-flow tests: a fresh world with every game kind
// registered and the presentation systems installed, a recording host that has every method, the
// process-wide statics reset before and after each test, and helpers to build small scenes in
// code or as files in a temporary asset folder with its own build list.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "game/game_statics.h"
#include "support/test_world.h"

namespace jr {

class LevelManager;
class Text;
class Button;

namespace test {

/// The level manager of a test level and the screens it drives.
struct LevelRig {
  LevelManager* manager = nullptr;
  SceneObject* relivePanel = nullptr;
  Button* reliveButton = nullptr;
  Text* reliveText = nullptr;
  SceneObject* success = nullptr;       ///< SuccessObj, inactive until completion
  SceneObject* successPanel = nullptr;
  SceneObject* successText = nullptr;
};

/// The objects of a small level scene file (a JSON array): a canvas with the revive panel
/// ("Canvas/RelivePanel", its button "ReliveBtn" with the label "Label") and the inactive success
/// screen ("Canvas/Success" with "Panel" and "Words"), the object "LevelManager" wired to them
/// with `reliveChance` and `aniTime` (a linear curve 0 → 1), and `more` further objects (a
/// JSON array's contents, may be empty).
std::string levelSceneObjects(int reliveChance, float aniTime, const std::string& more = "");

struct LevelTest : ::testing::Test {
  /// Physics step of these tests, seconds.
  static constexpr float kStep = 0.02f;

  TempDir dir;
  std::unique_ptr<TestWorld> tw;
  RecordingHost* host = nullptr;

  LevelTest() { makeWorld(TestWorld::defaultConfig()); }
  ~LevelTest() override {
    tw.reset();
    resetGameStatics();
  }

  /// On a failure, prints the last log lines of the world (what the game said before it failed).
  void TearDown() override;

  /// Replaces the world with a fresh one made from `config` (statics reset, recording host).
  void makeWorld(WorldConfig config);
  /// A fresh world whose assets are `dir` with a build list of these scenes (name, objects JSON),
  /// written as scenes/<name>.json; nothing is loaded yet.
  void makeWorldWithScenes(const std::vector<std::pair<std::string, std::string>>& scenes);

  World& world() { return *tw->world; }
  Log& log() { return world().log(); }
  /// Runs `n` frames of one physics step each.
  void steps(int n) { world().runFrames(n, kStep); }

  /// A new object at `position` with a box collider of `size` (a trigger when asked).
  SceneObject& box(const std::string& name, Vector3 position, Vector3 size = Vector3::one(), bool trigger = false);
  /// A stand-in for the player's body: a small capsule (radius 0.25, centred on the object) with a
  /// PlayerController that is switched off: it is "the player" for the volumes and belts, but
  /// neither walks nor falls on its own.
  SceneObject& playerBody(Vector3 position);
  /// Builds the objects of levelSceneObjects in code, in the active scene.
  LevelRig levelRig(int reliveChance = 3, float aniTime = 0.f);
  /// Finds the rig of a loaded level scene built from levelSceneObjects.
  LevelRig findRig();
  /// Moves an object by setting its transform (the volumes see it at the next physics step).
  static void place(SceneObject& o, Vector3 position) { o.transform().setPosition(position); }
};

}  // namespace test
}  // namespace jr
