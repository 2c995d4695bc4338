/*
 * Turns, zooms and pans a camera from mouse input. Each frame onFrame runs rotation, zoom and
 * movement in that order, so a pan uses the direction just set. The angles and fov persist between
 * frames and are the source of what gets written to the transform and camera.
 */
#include "player/camera_control.h"

#include "engine/codec.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"

namespace jr {

namespace {
constexpr float kRotationFactor = 0.02f;  // a constant, not the frame time
constexpr float kZoomFactor = 100.f;
constexpr float kPanFactor = 0.5f;
constexpr int kLeftButton = 0;
constexpr int kMiddleButton = 2;
}  // namespace

void CameraControl::onStart() {
  mCamera = object().getComponent<Camera>();
  GetDefaultFov();
}

void CameraControl::GetDefaultFov() {
  if (Camera* cam = mCamera.get()) fov = cam->fieldOfView;
}

void CameraControl::onFrame() {
  CameraRotation();
  CameraFOV();
  CameraMove();
}

void CameraControl::CameraRotation() {
  const Input& input = world().system<Input>();
  const float a = input.axis("Mouse X");
  const float b = input.axis("Mouse Y");
  if (!input.mouseButton(kLeftButton)) return;
  // xRotation is not clamped, so the camera can turn all the way round. With a = 1 and
  // xRotationSpeed = 100 it drops by 2, and the negation below makes that a yaw of +2.
  xRotation = xRotation - a * xRotationSpeed * kRotationFactor;
  yRotation = ClampValue(yRotation + b * yRotationSpeed * kRotationFactor, static_cast<float>(yRotationMinLimit),
                         static_cast<float>(yRotationMaxLimit));
  transform().setRotation(Quaternion::euler(-yRotation, -xRotation, 0.f));
}

void CameraControl::CameraFOV() {
  const float scroll = world().system<Input>().axis("Mouse ScrollWheel");
  const float dt = world().time().deltaTime();
  fov = ClampValue(fov + fovSpeed * (scroll * dt * kZoomFactor), static_cast<float>(fovMinLimit),
                   static_cast<float>(fovMaxLimit));
  // Written every frame, even without scrolling, so a field of view set elsewhere is replaced by
  // fov.
  if (Camera* cam = mCamera.get()) cam->fieldOfView = fov;
}

void CameraControl::CameraMove() {
  const Input& input = world().system<Input>();
  if (!input.mouseButton(kMiddleButton)) return;
  _mouseX = input.axis("Mouse X");
  _mouseY = input.axis("Mouse Y");
  const Vector3 f = transform().forward();
  const Vector3 r = transform().right();
  // The signs move against the drag: with forward (0, 0, 1), right (1, 0, 0), _mouseX 2, _mouseY 0
  // and moveSpeed 1 the argument is (-1, 0, 0).
  transform().translate({(-_mouseY * f.x - _mouseX * r.x) * kPanFactor * moveSpeed, 0.f,
                         (-_mouseY * f.z - _mouseX * r.z) * kPanFactor * moveSpeed});
}

float CameraControl::ClampValue(float value, float min, float max) {
  // Shifts by one turn at most before clamping: 365 becomes 5, while 800 becomes 440 and is then
  // cut to max.
  if (value < -360.f) value += 360.f;
  if (value > 360.f) value -= 360.f;
  return clampf(value, min, max);
}

void CameraControl::reflect(KindBuilder<CameraControl>& k) {
  k.field("yRotationMinLimit", &CameraControl::yRotationMinLimit)
      .field("yRotationMaxLimit", &CameraControl::yRotationMaxLimit)
      .field("fovMinLimit", &CameraControl::fovMinLimit)
      .field("fovMaxLimit", &CameraControl::fovMaxLimit)
      .field("fovSpeed", &CameraControl::fovSpeed)
      .field("moveSpeed", &CameraControl::moveSpeed);
}

}  // namespace jr
