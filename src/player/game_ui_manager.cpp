/*
 * Passes joystick and jump-button input to the player taken at the first-frame setup. Once that
 * player is gone, both calls do nothing. They are registered by name for the scene's event
 * bindings.
 */
#include "player/game_ui_manager.h"

#include "engine/registry.h"
#include "player/player_controller.h"

namespace jr {

void GameUIManager::onStart() { _player = PlayerController::instance; }

void GameUIManager::InputJay(Vector2 _director) {
  if (PlayerController* p = _player.get()) p->JotInput = _director;
}

void GameUIManager::PlayerJump() {
  if (PlayerController* p = _player.get()) p->ButtonJump();
}

void GameUIManager::reflect(KindBuilder<GameUIManager>& k) {
  k.method("InputJay", &GameUIManager::InputJay).method("PlayerJump", &GameUIManager::PlayerJump);
}

}  // namespace jr
