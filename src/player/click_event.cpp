/*
 * Orbits the camera rig from drag events and switches the player's mesh on or off. Yaw is read
 * back from the rig root at each movement, while pitch is kept in X_Angles and written to the
 * pivot, so the next drag overwrites a pitch set there by other code. The setup relies on the rig
 * and player instances, which are set at creation.
 */
#include "player/click_event.h"

#include "engine/codec.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"

namespace jr {

Ref<ClickEvent> ClickEvent::instance;

void ClickEvent::resetStatics() { instance = nullptr; }

void ClickEvent::onCreate() { instance = this; }

void ClickEvent::onStart() {
  CameraController* rig = CameraController::instance.get();
  _cam = rig ? &rig->transform() : nullptr;
  WatchPoint = _cam && _cam->childCount() > 0 ? _cam->child(0) : nullptr;
  const float pitch = WatchPoint ? WatchPoint->localEulerAngles().x : 0.f;
  log().write("视点的俯视角度为：" + formatFloat(pitch));
  X_Angles = pitch;
  PlayerController* player = PlayerController::instance.get();
  PlayerRender = player ? player->MeshRenderer : nullptr;
}

void ClickEvent::onDrag(const PointerEvent& eventData) {
  if (pointer_ < 0) pointer_ = eventData.pointerId;
  if (eventData.pointerId != pointer_) return;
  const Vector2 axes = world().system<Input>().pointerAxes(eventData.pointerId);
  const float mx = axes.x;
  const float my = axes.y;
  const float dt = world().time().deltaTime();
  if (Transform* rig = _cam.get()) {
    const Vector3 e = rig->eulerAngles();
    rig->setEulerAngles({e.x, e.y + mx * MoveSpeed * dt, e.z});
  }
  // Moving the pointer up lowers the pitch: at MoveSpeed 75, my 0.5 and a 0.02 s frame, 10 becomes
  // 9.25.
  X_Angles = clampf(X_Angles - my * MoveSpeed * dt, kMinPitch, kMaxPitch);
  if (Transform* pivot = WatchPoint.get()) pivot->setLocalRotation(Quaternion::euler(X_Angles, 0.f, 0.f));
}

void ClickEvent::onEndDrag(const PointerEvent& eventData) {
  if (eventData.pointerId == pointer_) pointer_ = -1;
}

void ClickEvent::onFrame() {
  Renderer* mesh = PlayerRender.get();
  if (!mesh) return;
  const PlayerController* player = PlayerController::instance.get();
  const bool grounded = player && player->PlayerOnTheGrounded;
  // At a pitch of 3 the mesh shows on the ground and hides in the air; at 6 it shows in both
  // cases.
  mesh->setEnabled(X_Angles > kHidePitch || grounded);
}

void ClickEvent::reflect(KindBuilder<ClickEvent>& k) {
  k.field("MoveSpeed", &ClickEvent::MoveSpeed).field("X_Angles", &ClickEvent::X_Angles);
}

}  // namespace jr
