/*
 * Moves its own object with a coroutine that chases the target's live position and ends in a snap.
 * Both MoveToTarget overloads meet in the Transform one, where inMove admits one move at a time.
 */
#include "level/movement.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void movement::onStart() { MoveToTarget(TorgetPosition.get()); }

void movement::MoveToTarget(Transform* targetPoi) {
  if (inMove || !targetPoi) return;
  startRoutine(MoveTo(Ref<Transform>(targetPoi)));
}

// A null object becomes a null transform, which the other overload ignores.
void movement::MoveToTarget(SceneObject* targetPoi) { MoveToTarget(targetPoi ? &targetPoi->transform() : nullptr); }

Routine movement::MoveTo(Ref<Transform> targetPoi) {
  inMove = true;
  const Vector3 start = targetPoi->position();
  log().write("移动向:(" + formatFloat(start.x) + "," + formatFloat(start.y) + "," + formatFloat(start.z) + ")");
  WaitMove = nextStep();
  const float stepLength = world().time().fixedDeltaTime();
  // At speed 2 and a 0.02 s step this is 0.044 against steps of 0.04, so the final gap is snapped,
  // not overstepped.
  const float arrive = moveSpeed * 1.1f * stepLength;
  Transform& self = transform();
  // A target destroyed on the way ends the move where the object stands.
  while (targetPoi && distance(self.position(), targetPoi->position()) > arrive) {
    co_await WaitMove;
    if (!targetPoi) break;
    const Vector3 here = self.position();
    self.setPosition(here + (targetPoi->position() - here).normalized() * (moveSpeed * stepLength));
  }
  if (targetPoi) self.setPosition(targetPoi->position());
  // Reached on a lost target too, so later requests are accepted again.
  inMove = false;
}

void movement::reflect(KindBuilder<movement>& k) {
  k.field("TorgetPosition", &movement::TorgetPosition)
      .field("inMove", &movement::inMove)
      .field("moveSpeed", &movement::moveSpeed);
  k.method("MoveToTarget", static_cast<void (movement::*)(SceneObject*)>(&movement::MoveToTarget));
}

}  // namespace jr
