/*
 * Turns a camera while a mouse button is held, keeping the pitch in rotY and reading the yaw back
 * from the transform each frame.
 */
#include "viewer/look_camera.h"

#include <algorithm>

#include "engine/codec.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void LookCamera::reflect(KindBuilder<LookCamera>& k) {
  k.field("mouseSensitivityX", &LookCamera::mouseSensitivityX);
  k.field("mouseSensitivityY", &LookCamera::mouseSensitivityY);
  k.field("rotY", &LookCamera::rotY);
}

void LookCamera::onFrame() {
  const Input& input = world().system<Input>();
  if (input.mouseButton(1)) {
    const Vector3 euler = transform().localEulerAngles();
    const float mouseX = input.axis("Mouse X");
    const float mouseY = input.axis("Mouse Y");
    // The clamped sum is what is stored, so pushing past the limit builds up no excess: 88 plus 1
    // * 5 gives 93, kept as 89.5.
    rotY = std::clamp(rotY + mouseY * mouseSensitivityY, -kPitchLimit, kPitchLimit);
    transform().setLocalEulerAngles({-rotY, euler.y + mouseX * mouseSensitivityX, 0});
  }
  if (input.key(Key::U)) transform().setLocalPosition({0, 3500, 0});
}

}  // namespace jr
