#pragma once
// CameraController: the root of the level's camera rig (root → pitch pivot → main camera). It
// keeps the rig root on the player after every per-frame hook; the root's rotation (the yaw)
// belongs to ClickEvent, the pivot's (the pitch) too.

#include "engine/component.h"

namespace jr {

class CameraController : public Component {
 public:
  /// The rig of the loaded level; set at creation, reads empty once its object is destroyed.
  static Ref<CameraController> instance;
  /// Clears `instance` (tests).
  static void resetStatics();

  /// The player's transform; first-frame setup.
  Ref<Transform> FollowTarget;
  /// The pitch pivot (first child of the rig root); first-frame setup.
  Ref<Transform> WatchPoint;

  /// instance = this.
  void onCreate() override;
  /// FollowTarget = PlayerController::instance's transform; WatchPoint = own first child.
  void onStart() override;
  /// Rig root world position = FollowTarget's world position (rotation untouched).
  void onLateFrame() override;
};

}  // namespace jr
