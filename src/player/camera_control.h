#pragma once
// CameraControl: a mouse camera for a camera object, independent of the level rig. Left button
// held: rotate (yaw and a clamped pitch); scroll wheel: zoom the field of view within limits; middle
// button held: pan in the horizontal plane against the pointer's movement.
//
// The zoom starts from the camera's configured field of view: the first-frame setup copies it into
// `fov` (GetDefaultFov), so the first frame does not snap the view to fovMinLimit.

#include "engine/component.h"

namespace jr {

class Camera;

class CameraControl : public Component {
 public:
  /// Yaw accumulator in degrees (applied negated); default 0.
  float xRotation = 0;
  /// Pitch accumulator in degrees (applied negated); default 0.
  float yRotation = 0;
  /// Lower pitch limit in degrees; default -20. Designer.
  int yRotationMinLimit = -20;
  /// Upper pitch limit in degrees; default 80. Designer.
  int yRotationMaxLimit = 80;
  /// Yaw sensitivity (degrees per axis unit / 0.02); default 100.
  float xRotationSpeed = 100;
  /// Pitch sensitivity; default 100.
  float yRotationSpeed = 100;
  /// The camera on the same object; first-frame setup.
  Ref<Camera> mCamera;
  /// Smallest field of view in degrees; default 25. Designer.
  int fovMinLimit = 25;
  /// Largest field of view in degrees; default 75. Designer.
  int fovMaxLimit = 75;
  /// Zoom sensitivity; default 50. Designer.
  float fovSpeed = 50;
  /// Current field of view in degrees; the camera's own at the first-frame setup.
  float fov = 0;
  /// Last "Mouse X" value while panning.
  float _mouseX = 0;
  /// Last "Mouse Y" value while panning.
  float _mouseY = 0;
  /// Pan speed (units per axis unit per frame); default 1. Designer.
  float moveSpeed = 1;

  /// mCamera = the camera on this object; then GetDefaultFov().
  void onStart() override;
  /// CameraRotation(), CameraFOV(), CameraMove(), in this order.
  void onFrame() override;

  /// Only while mouse button 0 is held: xRotation −= "Mouse X" × xRotationSpeed × 0.02;
  /// yRotation = ClampValue(yRotation + "Mouse Y" × yRotationSpeed × 0.02, limits); world
  /// rotation = Euler(−yRotation, −xRotation, 0).
  void CameraRotation();
  /// Every frame: fov = ClampValue(fov + fovSpeed × scroll × frame time × 100, fov limits); the
  /// camera's field of view = fov. A positive scroll widens the view.
  void CameraFOV();
  /// Only while mouse button 2 is held: moves by ((−y·f.x − x·r.x), 0, (−y·f.z − x·r.z)) × 0.5 ×
  /// moveSpeed, with x, y the pointer axes and f, r the object's forward and right axes; per frame.
  void CameraMove();

  /// Wraps once (below −360: +360; then above 360: −360), then clamps to min..max.
  static float ClampValue(float value, float min, float max);

  static void reflect(KindBuilder<CameraControl>& k);

 private:
  /// fov = the camera's current field of view.
  void GetDefaultFov();
};

}  // namespace jr
