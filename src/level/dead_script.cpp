/*
 * Turns a player's entry into a trigger into a death report, and hides the trigger's own renderer
 * at start.
 */
#include "level/dead_script.h"

#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "flow/level_manager.h"
#include "player/player_controller.h"

namespace jr {

void DeadScript::onStart() {
  if (auto* r = object().getComponent<Renderer>()) r->setEnabled(false);
}

void DeadScript::onTriggerEnter(Collider& other) {
  if (!other.object().getComponent<PlayerController>()) return;
  // Without a live level manager the entry is dropped.
  if (LevelManager* manager = LevelManager::instance.get()) manager->Dead();
}

}  // namespace jr
