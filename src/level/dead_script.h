#pragma once
// A death zone: a trigger volume, invisible in play, that reports the player's death to the level
// manager on every entry of the player. It keeps no state of its own.

#include "engine/component.h"

namespace jr {

class DeadScript : public Component {
 public:
  /// First-frame setup: disables the renderer on this object, so the zone is not drawn.
  void onStart() override;
  /// Entry of a collider whose object carries a live PlayerController (any other collider is
  /// ignored): LevelManager::instance->Dead(). Two zones entered in one step report twice.
  void onTriggerEnter(Collider& other) override;
};

}  // namespace jr
