#pragma once
// GameUIManager: the forwarding point between the on-screen controls and the player. The scene
// binds the joystick's drag events to InputJay and the jump button's click to PlayerJump.

#include "common/math.h"
#include "engine/component.h"

namespace jr {

class PlayerController;

class GameUIManager : public Component {
 public:
  /// The player of the level; PlayerController::instance at the first-frame setup.
  Ref<PlayerController> _player;

  /// _player = PlayerController::instance.
  void onStart() override;
  /// The player's JotInput = _director (joystick vector, each component in -1..1).
  void InputJay(Vector2 _director);
  /// The player's ButtonJump().
  void PlayerJump();

  static void reflect(KindBuilder<GameUIManager>& k);
};

}  // namespace jr
