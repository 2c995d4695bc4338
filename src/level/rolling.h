#pragma once
// Rotators: spin a transform at a constant rate, stepped with the physics clock, so the speed
// does not depend on the frame rate and a time scale of 0 stops them.

#include "engine/component.h"

namespace jr {

/// Spins an object about its local vertical axis (turntables, rotating obstacles).
class Rolling : public Component {
 public:
  /// The object that spins; Reset() fills it with the component's own transform. Empty: nothing spins.
  Ref<Transform> RollingObject;
  /// Degrees per second about the local y axis (default 50; negative spins the other way).
  float RollingSpeed = 50.f;

  /// Each physics step: local Euler angles += (0, 1, 0) × RollingSpeed × Δ.
  void onStep() override;
  /// Attach-time set-up: RollingObject = own transform.
  void Reset() override;

  static void reflect(KindBuilder<Rolling>& k);
};

/// Spins a UI element in the screen plane; a positive speed turns it clockwise on screen.
class RollingUI : public Component {
 public:
  /// The UI element that spins; Reset() fills it with the component's own transform.
  Ref<Transform> RollingObject;
  /// Degrees per second; the local z angle decreases by this × Δ each step (default 50).
  float RollingSpeed = 50.f;

  /// Each physics step: local Euler angles += (0, 0, −1) × RollingSpeed × Δ.
  void onStep() override;
  /// Attach-time set-up: RollingObject = own transform.
  void Reset() override;

  static void reflect(KindBuilder<RollingUI>& k);
};

}  // namespace jr
