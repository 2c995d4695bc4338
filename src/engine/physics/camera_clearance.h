#pragma once
// Keeps a camera out of walls, floors and platforms. Put it on the camera object of a rig whose
// pivot is the camera's parent (root -> pitch pivot -> camera): whatever the rig does to its root
// and its pivot, the camera's place is the point its local position puts it, unless solid
// geometry lies between the pivot's focus (`focusHeight` above the pivot: the player's middle,
// when the rig's root stands at the player's feet) and that point; then the camera is pulled in
// along that line towards the pivot, to `clearance` metres short of the nearest obstacle. Once
// the view is clear again it glides back out at `returnSpeed`, so it does not jump. Triggers and
// the objects the rays start inside (the player's own capsule) never block.
//
// It runs in the late-frame hooks, after the rig's own late hooks when it is created after them
// (a camera below its rig in the scene file is), and writes only the camera's local position: the
// rig's components keep their behaviour and never see the change, since they set the root's
// position and the pivot's rotation, not the camera's. The camera's own local position at its
// first frame is the one it keeps returning to; code that moves the camera afterwards calls
// setRestPosition.

#include "common/math.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace jr {

class CameraClearance : public Component {
 public:
  /// Distance kept between the camera and the geometry it is pulled in by, in metres (default
  /// 0.35, a little more than half the near plane's diagonal at the default clip distance).
  float clearance = 0.35f;
  /// Closest the camera comes to the focus, in metres (default 0.3).
  float minDistance = 0.3f;
  /// Height of the focus above the pivot, in metres along world up (default 1).
  float focusHeight = 1.f;
  /// Speed at which the camera returns outwards, in metres per second (default 8).
  float returnSpeed = 8.f;

  /// The local position the camera keeps to when nothing is in the way.
  Vector3 restPosition() const { return rest_; }
  void setRestPosition(Vector3 local);
  /// The camera's distance from the focus after the last late frame (metres).
  float distance() const { return distance_; }
  /// Whether geometry was in the way at the last late frame.
  bool blocked() const { return blocked_; }

  void onStart() override;
  void onLateFrame() override;
  static void reflect(KindBuilder<CameraClearance>& k);

 private:
  Vector3 rest_;
  float distance_ = -1;  // -1: not placed yet
  bool blocked_ = false;
  bool started_ = false;
};

}  // namespace jr
