/*
 * Checkpoints share one static respawn position: entering a trigger overwrites it, and Load()
 * later feeds it to the player's MoveTo routine, so the checkpoint entered last decides where the
 * player returns.
 */
#include "player/save_script.h"

#include "engine/codec.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"
#include "player/player_controller.h"

namespace jr {

Vector3 SaveScript::SavePoint;

void SaveScript::resetStatics() { SavePoint = Vector3::zero(); }

void SaveScript::Load() {
  PlayerController* player = PlayerController::instance.get();
  if (!player) return;
  player->log().write("重载到坐标" + formatVector(SavePoint));
  player->startRoutine(player->MoveTo(SavePoint));
}

void SaveScript::Reset() {
  Transform& t = transform();
  _savePoint = t.childCount() > 0 ? t.child(0) : nullptr;
}

void SaveScript::onTriggerEnter(Collider& other) {
  if (!other.object().getComponent<PlayerController>()) return;
  SaveEvent.invoke();
  log().write("玩家进入记录点");
  // Without a marker the earlier respawn position stays in force, although the event, the log line
  // and the hiding of the renderer still happen.
  if (_savePoint) SavePoint = _savePoint->position();
  if (auto* r = object().getComponent<Renderer>()) r->setEnabled(false);
}

void SaveScript::reflect(KindBuilder<SaveScript>& k) {
  k.field("_savePoint", &SaveScript::_savePoint).field("SaveEvent", &SaveScript::SaveEvent);
}

}  // namespace jr
