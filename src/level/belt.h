#pragma once
// A conveyor belt: a trigger volume that shifts the characters inside it along the belt's forward
// axis in every physics step.

#include "engine/component.h"

namespace jr {

class Belt : public Component {
 public:
  /// Push speed in units per second along this object's forward axis (default 0: no push).
  float MoveSpeed = 0.f;

  /// For each character controller staying inside the trigger, once per physics step: its
  /// transform's world position += forward × MoveSpeed × Δ, set directly (not moved through the
  /// controller). A forward axis that points up or down shifts vertically too.
  ///
  /// Our physics reports every solid collider overlapping a trigger, level geometry included (the
  /// floor the belt lies on touches its volume), whereas the belts were designed for an engine in
  /// which only moving bodies reach a trigger. So the belt moves only what can ride it, the
  /// characters, and never shifts floors, walls or platforms.
  void onTriggerStay(Collider& other) override;

  static void reflect(KindBuilder<Belt>& k);
};

}  // namespace jr
