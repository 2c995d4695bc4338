/*
 * Announces the finish when the player enters, then walks the chain from eventType, each link
 * being a coroutine that starts its successor. The end of the chain and a start exactly at its
 * length both lead to completeLevel().
 */
#include "level/terminal_script.h"

#include "engine/codec.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "flow/level_manager.h"
#include "player/player_controller.h"

namespace jr {

// Static, so its subscribers are shared by all finishes and outlast each of them.
Multicast<> TerminalScript::LevelComplate;

void TerminalScript::resetStatics() { LevelComplate.clear(); }

void DelayEvent::reflect(RecordBuilder<DelayEvent>& r) {
  r.field("DelayTime", &DelayEvent::DelayTime).field("_eventList", &DelayEvent::_eventList);
}

void TerminalScript::onTriggerEnter(Collider& other) {
  if (!other.object().getComponent<PlayerController>()) return;
  log().write("游戏胜利");
  if (!LevelComplate.empty()) LevelComplate.raise();
  if (auto* own = object().getComponent<Collider>()) own->setEnabled(false);
  const int links = static_cast<int>(_levelComplate.size());
  if (eventType >= 0 && eventType < links) {
    startRoutine(levelComplated(eventType));
  } else if (eventType == links) {
    completeLevel();
  }
}

Routine TerminalScript::levelComplated(int link) {
  co_await waitSeconds(_levelComplate[static_cast<size_t>(link)].DelayTime);
  // The link is looked up again by index, so no reference is held across the wait.
  _levelComplate[static_cast<size_t>(link)]._eventList.invoke();
  // Advanced only after the event, so an action that writes eventType changes which link follows.
  // With three links it runs 0, 1, 2, and 3 ends the chain.
  eventType = eventType + 1;
  if (eventType >= 0 && eventType < static_cast<int>(_levelComplate.size())) {
    startRoutine(levelComplated(eventType));
  } else {
    completeLevel();
  }
}

void TerminalScript::completeLevel() {
  if (LevelManager* manager = LevelManager::instance.get()) manager->LevelComplate();
}

void TerminalScript::reflect(KindBuilder<TerminalScript>& k) {
  k.field("_levelComplate", &TerminalScript::_levelComplate).field("eventType", &TerminalScript::eventType);
}

}  // namespace jr
