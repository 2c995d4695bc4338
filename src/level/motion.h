#pragma once
// A one-shot carrier. Each frame it casts a ray upward from a scan point; the first object tagged
// "Goods" the ray meets is picked up (attached to the carrier's object), a designated transform
// travels to a target point at a constant speed stepped with the physics clock, the goods are
// released there and a designer event is raised. After its first pick-up it never scans again.

#include "common/event.h"
#include "engine/component.h"
#include "engine/physics/physics_world.h"

namespace jr {

/// A ray: origin and direction (world space).
struct ScanRay {
  Vector3 origin;     ///< start point
  Vector3 direction;  ///< direction (unit length when built from a transform axis)
};

class motion : public Component {
 public:
  /// Length of the scan ray in units.
  static constexpr float kScanDistance = 50.f;

  /// The last scan ray.
  ScanRay _ray;
  /// The last scan result (empty collider when nothing was hit).
  RaycastHit _rayhit;
  /// Nothing reads it (default true).
  bool isFirst = true;
  /// The goods picked up; set at the pick-up and never cleared. While empty the carrier scans.
  Ref<SceneObject> Good;
  /// "物体移动标记" (moving flag): true while the carry runs (default false).
  bool inMove = false;
  /// "运输移动速度" (transport speed), units per second (default 2).
  float moveSpeed = 2.f;
  /// "射线检测起点" (ray-cast start point): the scan ray starts here along its up axis. Scene-set.
  Ref<Transform> PickUpPoint;
  /// "被移动的物体" (the object that is moved) by the carry. Scene-set.
  Ref<Transform> Picker;
  /// "移动的目标点" (target point of the move), read at the pick-up. Scene-set.
  Ref<Transform> GoodPosition;
  /// "移动结束后第二次放置货物的地点" (where the goods go after the move); nothing reads it.
  Ref<Transform> PutDownPoint;
  /// Raised when the carry ends, after the goods were released. Scene-set.
  Event0 FinishEvent;

  /// Each frame while Good is empty: the scan (one ray of kScanDistance units along PickUpPoint's
  /// up axis, default layers and trigger setting). A hit on an object tagged "Goods" logs
  /// "拾取到货物", makes it Good, attaches it under this object keeping its world position and,
  /// when no carry runs, starts MoveTo(GoodPosition's world position now).
  void onFrame() override;

  /// The carry routine towards `targetPosition`: logs "移动向:(x,y,z)", moves Picker by
  /// moveSpeed × fixed step after each physics step while farther than moveSpeed × 1.1 × fixed
  /// step, puts it exactly on the target, detaches Good to the top level keeping its world
  /// position, raises FinishEvent and clears inMove.
  Routine MoveTo(Vector3 targetPosition);

  static void reflect(KindBuilder<motion>& k);

 private:
  /// The wait between carry steps (the next physics step); made when the carry starts.
  detail::WaitAwaiter WaitMove = nextStep();
};

}  // namespace jr
