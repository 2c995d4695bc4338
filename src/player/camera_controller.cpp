/*
 * Moves the rig root to the player's position late in the frame and leaves its rotation alone.
 * Without a live target the root stays where it is.
 */
#include "player/camera_controller.h"

#include "engine/scene_object.h"
#include "player/player_controller.h"

namespace jr {

Ref<CameraController> CameraController::instance;

void CameraController::resetStatics() { instance = nullptr; }

void CameraController::onCreate() { instance = this; }

void CameraController::onStart() {
  PlayerController* player = PlayerController::instance.get();
  FollowTarget = player ? &player->transform() : nullptr;
  // A rig root without children leaves WatchPoint empty.
  WatchPoint = transform().childCount() > 0 ? transform().child(0) : nullptr;
}

void CameraController::onLateFrame() {
  if (Transform* target = FollowTarget.get()) transform().setPosition(target->position());
}

}  // namespace jr
