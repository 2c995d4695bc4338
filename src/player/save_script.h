#pragma once
// SaveScript: a checkpoint volume, and the process-wide respawn position with the respawn request.
//
// The respawn position `SavePoint` is written by the player's first-frame setup (the level start
// is the first respawn point) and by every checkpoint the player enters; `Load()` puts the player
// back there through the player's respawn move.

#include "common/event.h"
#include "common/math.h"
#include "engine/component.h"

namespace jr {

class SaveScript : public Component {
 public:
  /// The respawn position (world space); (0, 0, 0) at process start. Written by
  /// PlayerController's first-frame setup and by checkpoint entries, read by Load().
  static Vector3 SavePoint;
  /// Puts SavePoint back to (0, 0, 0) (tests).
  static void resetStatics();

  /// Respawns the player of the loaded level at SavePoint (logged): starts
  /// PlayerController::MoveTo(SavePoint) on PlayerController::instance and returns at once, so the
  /// teleport happens 0.1 s of game time later. Does nothing when no player exists. Caller: the
  /// level manager's revival.
  static void Load();

  /// The respawn spot of this checkpoint; the first child when attached (Reset). Designer.
  Ref<Transform> _savePoint;
  /// Extra actions run when the player enters, before the new respawn position is stored. Designer.
  Event0 SaveEvent;

  /// Attach-time set-up: `_savePoint` = the first child's transform (none without children).
  void Reset() override;
  /// Checkpoint entry, for a collider whose object carries a live PlayerController (others are
  /// ignored), in this order: SaveEvent (so its actions see the previous respawn position), a
  /// log line, SavePoint = `_savePoint`'s world position read now, and the checkpoint's renderer
  /// switched off. Repeated on every entry.
  void onTriggerEnter(Collider& other) override;

  static void reflect(KindBuilder<SaveScript>& k);
};

}  // namespace jr
