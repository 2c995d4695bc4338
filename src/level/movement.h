#pragma once
// A mover: carries its own object in a straight line to a target transform at a constant speed,
// stepped with the physics clock. It moves once when the scene starts, and again whenever a scene
// event asks it to while it is idle.

#include "engine/component.h"

namespace jr {

class movement : public Component {
 public:
  /// Target of the start-up move (scene-set). Empty: no start-up move.
  Ref<Transform> TorgetPosition;
  /// True while a move runs; requests made meanwhile are ignored (default false).
  bool inMove = false;
  /// Speed in units per second (default 2). At 0 a move never arrives and inMove stays true.
  float moveSpeed = 2.f;

  /// First-frame setup: MoveToTarget(TorgetPosition).
  void onStart() override;

  /// Starts the move routine towards `targetPoi` when idle; ignored (not queued) while a move runs
  /// or when `targetPoi` is empty. Scene events call it with an object (its transform is taken).
  void MoveToTarget(Transform* targetPoi);
  void MoveToTarget(SceneObject* targetPoi);
  /// The move routine: logs "移动向:(x,y,z)" with the target's position, steps the object by
  /// moveSpeed × fixed step towards the target's current position after each physics step, and
  /// snaps onto it once within moveSpeed × 1.1 × fixed step.
  Routine MoveTo(Ref<Transform> targetPoi);

  static void reflect(KindBuilder<movement>& k);

 private:
  /// The wait between move steps (the next physics step); made again by each move at its start.
  detail::WaitAwaiter WaitMove = nextStep();
};

}  // namespace jr
