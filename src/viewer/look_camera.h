#pragma once
// A free-look camera for viewing scenes: turned with the right mouse button, lifted high above the
// scene with the U key. No other code calls it. (The engine has no rigid bodies, so there is no
// body on the camera whose rotation would have to be frozen at start-up.)

#include "engine/component.h"

namespace jr {

class LookCamera : public Component {
 public:
  /// Degrees of yaw per unit of the "Mouse X" axis (default 5; set in the scene).
  float mouseSensitivityX = 5;
  /// Degrees of pitch per unit of the "Mouse Y" axis (default 5; set in the scene).
  float mouseSensitivityY = 5;
  /// Accumulated pitch in degrees, kept within -89.5..89.5 (default 0); the local pitch is its
  /// negative.
  float rotY = 0;

  /// Lowest and highest accumulated pitch, in degrees.
  static constexpr float kPitchLimit = 89.5f;

  /// Each frame: while the right mouse button is held, turns by this frame's mouse movement (not
  /// scaled by the frame time) with roll forced to 0; while U is held, moves to local (0, 3500, 0).
  void onFrame() override;

  static void reflect(KindBuilder<LookCamera>& k);
};

}  // namespace jr
