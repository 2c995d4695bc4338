#pragma once
// The game's scene checks for `jumprun-scene validate`: what the game's components expect of a
// scene (a player with its capsule, animator and camera rig, traps with stops, level entries with
// their widgets, volumes with renderers) but do not check while the game runs.

namespace jr {

class SceneValidator;

/// Adds the game's checks to `validator`; each problem names the scene, the object's path and the
/// component kind and field concerned.
void addGameSceneChecks(SceneValidator& validator);

}  // namespace jr
