/*
 * Walks a scene's objects by component kind and appends a SceneProblem for each reference,
 * component or parent-child arrangement that is absent. The check functions share one signature
 * and no state, so their order affects only the order of the problems. addGameSceneChecks wraps
 * them for the validator and then adds the content checks.
 */
#include "game/scene_checks.h"

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/scene_checks.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "flow/level_panel_manager.h"
#include "game/scene_checks_content.h"
#include "engine/scene_walk.h"
#include "level/dead_script.h"
#include "level/move_trap.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"
#include "player/save_script.h"

namespace jr {

namespace {

// Main cameras are gathered first, since each player is then tested against the whole list. A
// single camera placed deep enough satisfies the rig test for every player in the scene.
void checkPlayers(const std::string& scene, const std::vector<SceneObject*>& roots, std::vector<SceneProblem>& out) {
  std::vector<SceneObject*> cameras;
  forEach<Camera>(roots, [&](SceneObject& o, Camera&) {
    if (o.tag() == "MainCamera") cameras.push_back(&o);
  });
  forEach<PlayerController>(roots, [&](SceneObject& o, PlayerController& p) {
    if (!o.getComponent<CharacterController>())
      out.push_back({scene, pathOf(o), "PlayerController", "the player has no CharacterController (its capsule)"});
    if (!p._ani) out.push_back({scene, pathOf(o), "PlayerController._ani", "the player has no animator"});
    if (!p.MeshRenderer) out.push_back({scene, pathOf(o), "PlayerController.MeshRenderer", "the player has no mesh renderer"});
    bool rigged = false;
    for (SceneObject* cam : cameras) {
      // Only depth is tested here: the camera needs a parent and a grandparent. "Rig/Pivot/Camera"
      // passes, while in "Rig/Camera" the parent is itself a root and the test fails.
      const Transform* pivot = cam->transform().parent();
      if (pivot && pivot->parent()) rigged = true;
    }
    if (!rigged)
      out.push_back({scene, pathOf(o), "PlayerController",
                     "no main camera two levels below a rig root (rig root / pivot / \"MainCamera\")"});
  });
}

void checkRigs(const std::string& scene, const std::vector<SceneObject*>& roots, std::vector<SceneProblem>& out) {
  forEach<CameraController>(roots, [&](SceneObject& o, CameraController&) {
    if (o.transform().childCount() == 0) {
      out.push_back({scene, pathOf(o), "CameraController", "the camera rig has no pitch pivot (its first child)"});
      // Leaves only this rig's callback, so the other rigs are still checked; going on would read
      // a first child that does not exist.
      return;
    }
    const Transform& pivot = *o.transform().child(0);
    bool camera = false;
    // Only direct children of the pivot count; a camera nested one level deeper is reported as
    // absent.
    for (int i = 0; i < pivot.childCount(); ++i) camera = camera || pivot.child(i)->object().getComponent<Camera>();
    if (!camera)
      out.push_back({scene, pathOf(pivot.object()), "CameraController", "the rig's pivot holds no camera"});
  });
}

// An empty stop list is one problem for the trap; otherwise each stop is judged separately, and a
// marker lacking both renderer and collider yields two problems.
void checkTraps(const std::string& scene, const std::vector<SceneObject*>& roots, std::vector<SceneProblem>& out) {
  forEach<MoveTrap>(roots, [&](SceneObject& o, MoveTrap& trap) {
    if (trap.PlatformList.empty()) out.push_back({scene, pathOf(o), "MoveTrap.PlatformList", "the trap has no stops"});
    for (size_t i = 0; i < trap.PlatformList.size(); ++i) {
      const std::string field = "MoveTrap.PlatformList[" + std::to_string(i) + "].PlatformPosition";
      Transform* markerAt = trap.PlatformList[i].PlatformPosition.get();
      SceneObject* marker = markerAt ? &markerAt->object() : nullptr;
      if (!marker) {
        out.push_back({scene, pathOf(o), field, "the stop has no marker"});
        // The tests below dereference the marker, so a stop without one ends here.
        continue;
      }
      if (!marker->getComponent<Renderer>())
        out.push_back({scene, pathOf(o), field, "the stop marker " + pathOf(*marker) + " has no renderer"});
      if (!marker->getComponent<Collider>())
        out.push_back({scene, pathOf(o), field, "the stop marker " + pathOf(*marker) + " has no collider"});
    }
  });
}

void checkLevelSelect(const std::string& scene, const std::vector<SceneObject*>& roots, std::vector<SceneProblem>& out) {
  forEach<LevelPanelManager>(roots, [&](SceneObject& o, LevelPanelManager& panel) {
    // The index in the reported field counts from 0, while levels count from 1: a problem at
    // _levelClass[0] concerns level 1.
    for (size_t i = 0; i < panel._levelClass.size(); ++i) {
      const LevelClass& e = panel._levelClass[i];
      const std::string at = "LevelPanelManager._levelClass[" + std::to_string(i) + "].";
      if (!e.levelBtn) out.push_back({scene, pathOf(o), at + "levelBtn", "the level entry has no button"});
      if (!e.levelText) out.push_back({scene, pathOf(o), at + "levelText", "the level entry has no number text"});
      if (!e.levelLockIcon) out.push_back({scene, pathOf(o), at + "levelLockIcon", "the level entry has no lock icon"});
    }
  });
}

// Looks for the renderer on the volume's own object; one on a child does not satisfy the check.
void checkVolumes(const std::string& scene, const std::vector<SceneObject*>& roots, std::vector<SceneProblem>& out) {
  forEach<DeadScript>(roots, [&](SceneObject& o, DeadScript&) {
    if (!o.getComponent<Renderer>()) out.push_back({scene, pathOf(o), "DeadScript", "the death zone has no renderer"});
  });
  forEach<SaveScript>(roots, [&](SceneObject& o, SaveScript&) {
    if (!o.getComponent<Renderer>()) out.push_back({scene, pathOf(o), "SaveScript", "the checkpoint has no renderer"});
  });
}

}  // namespace

void addGameSceneChecks(SceneValidator& validator) {
  // The validator passes a World that these checks do not use, so the wrapper drops it. The inner
  // lambda must capture f by value: f is a parameter of adapt and is gone when the returned check
  // runs.
  auto adapt = [](void (*f)(const std::string&, const std::vector<SceneObject*>&, std::vector<SceneProblem>&)) {
    return [f](World&, const std::string& scene, const std::vector<SceneObject*>& roots, std::vector<SceneProblem>& out) {
      f(scene, roots, out);
    };
  };
  validator.add(adapt(checkPlayers));
  validator.add(adapt(checkRigs));
  validator.add(adapt(checkTraps));
  validator.add(adapt(checkLevelSelect));
  validator.add(adapt(checkVolumes));
  addContentSceneChecks(validator);
}

}  // namespace jr
