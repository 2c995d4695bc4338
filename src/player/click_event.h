#pragma once
// ClickEvent: the screen-covering drag area that orbits the camera rig. Each drag movement yaws
// the rig root by "Mouse X" and pitches the pivot by "Mouse Y" (pitch kept in -60..80 degrees);
// each frame it hides the player's mesh while the camera looks nearly level (5 degrees or less)
// and the player is off the ground.
//
// "Mouse X" and "Mouse Y" are those of the dragging pointer (Input::pointerAxes), so a finger
// turning the camera is not disturbed by another one on the joystick. The area follows one
// finger at a time: the first that drags it, until its drag ends; another still dragging then
// takes over with its next movement.

#include "engine/component.h"

namespace jr {

class Renderer;

class ClickEvent : public Component {
 public:
  /// The drag area of the loaded level; set at creation, reads empty once its object is destroyed.
  static Ref<ClickEvent> instance;
  /// Clears `instance` (tests).
  static void resetStatics();

  /// Lowest and highest pitch of the pivot in degrees.
  static constexpr float kMinPitch = -60.f;
  static constexpr float kMaxPitch = 80.f;
  /// Pitch at or below which the mesh hides while the player is airborne (degrees).
  static constexpr float kHidePitch = 5.f;

  /// The rig root (CameraController::instance's transform); first-frame setup.
  Ref<Transform> _cam;
  /// The pitch pivot (the rig root's first child); first-frame setup.
  Ref<Transform> WatchPoint;
  /// The player's MeshRenderer; first-frame setup.
  Ref<Renderer> PlayerRender;
  /// Drag sensitivity (degrees per axis unit per second); default 1. The level manager sets it
  /// to sensitivity × 50 + 50.
  float MoveSpeed = 1;
  /// The pivot's pitch in degrees; read from the pivot at the first-frame setup (in 0..360, so a
  /// configured -10 reads 350), then kept in -60..80 by every drag movement.
  float X_Angles = 0;

  /// instance = this.
  void onCreate() override;
  /// Wires itself to the rig and the player and logs "视点的俯视角度为：" + the pivot's pitch.
  void onStart() override;
  /// One drag movement: yaw += "Mouse X" × MoveSpeed × frame time; X_Angles −= "Mouse Y" ×
  /// MoveSpeed × frame time, clamped to -60..80; pivot local rotation = Euler(X_Angles, 0, 0).
  /// Only the pointer the area follows.
  void onDrag(const PointerEvent& eventData) override;
  /// Lets go of the pointer it followed when that pointer's drag ends.
  void onEndDrag(const PointerEvent& eventData) override;
  /// Lets go of the pointer it followed (a hidden area hears no end of that drag).
  void onDisable() override { pointer_ = -1; }
  /// Player mesh enabled = X_Angles > 5 or the player is on the ground.
  void onFrame() override;

  static void reflect(KindBuilder<ClickEvent>& k);

 private:
  int pointer_ = -1;  // the pointer turning the camera, -1 for none
};

}  // namespace jr
