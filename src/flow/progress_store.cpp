// The progress store on LevelManager (statics only; no instance and no scene needed), and the
// level manager's per-level static.

#include "engine/world.h"
#include "flow/level_manager.h"

namespace jr {

namespace {
constexpr std::string_view kEnteredLevelKey = "EnteredLevel";
constexpr std::string_view kPassedTutorialKey = "HasPassedTutorial";
}  // namespace

int LevelManager::EnteredLevel(World& world) { return world.store().getInt(kEnteredLevelKey, 1); }

void LevelManager::setEnteredLevel(World& world, int level) { world.store().setInt(kEnteredLevelKey, level); }

bool LevelManager::HasPassedTutorial(World& world) { return world.store().getInt(kPassedTutorialKey, 0) == 1; }

void LevelManager::setHasPassedTutorial(World& world, bool passed) {
  world.store().setInt(kPassedTutorialKey, passed ? 1 : 0);
}

std::string LevelManager::levelKey(int index) { return std::string(LevelType) + std::to_string(index); }

void LevelManager::UnLockLevel(World& world, int index) { world.store().setString(levelKey(index), UnLocked); }

bool LevelManager::levelisLocked(World& world, int index) {
  return world.store().getString(levelKey(index), Locked) == Locked;
}

bool enterLevelScene(World& world, int level) {
  const bool hadEntry = world.store().hasKey(kEnteredLevelKey);
  const int before = LevelManager::EnteredLevel(world);
  LevelManager::setEnteredLevel(world, level);
  if (world.loadScene(LevelManager::EnteredLevel(world))) return true;
  // No scene there: the engine logged it and the current scene stays, so does the entered level.
  if (hadEntry) {
    LevelManager::setEnteredLevel(world, before);
  } else {
    world.store().deleteKey(kEnteredLevelKey);
  }
  return false;
}

Ref<LevelManager> LevelManager::instance;

void LevelManager::resetStatics() { instance = nullptr; }

}  // namespace jr
