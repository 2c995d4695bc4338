/*
 * Scans until a tagged object is found, parents it to this object, then runs a coroutine that
 * moves Picker to the target. Good doubles as the latch that ends the scanning. Since the goods
 * hang under this object, they travel along only when Picker is this transform or one of its
 * ancestors.
 */
#include "level/motion.h"

#include "engine/codec.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void motion::onFrame() {
  if (Good || !PickUpPoint) return;
  _ray = {PickUpPoint->position(), PickUpPoint->up()};
  std::optional<RaycastHit> hit = raycast(world(), _ray.origin, _ray.direction, kScanDistance);
  _rayhit = hit ? *hit : RaycastHit{};
  if (!hit || !hit->collider || !hit->collider->compareTag("Goods")) return;
  log().write("拾取到货物");
  Good = &hit->object();
  Good->transform().setParent(&transform(), true);
  // Without GoodPosition the goods stay attached, as only MoveTo releases them.
  if (!inMove && GoodPosition) startRoutine(MoveTo(GoodPosition->position()));
}

Routine motion::MoveTo(Vector3 targetPosition) {
  inMove = true;
  log().write("移动向:(" + formatFloat(targetPosition.x) + "," + formatFloat(targetPosition.y) + "," +
              formatFloat(targetPosition.z) + ")");
  WaitMove = nextStep();
  const float stepLength = world().time().fixedDeltaTime();
  // The threshold lies a tenth above one step, so the last gap is closed by the snap: at speed 2
  // and a 0.02 s step, 0.044 against 0.04.
  const float arrive = moveSpeed * 1.1f * stepLength;
  if (Picker) {
    while (Picker && distance(Picker->position(), targetPosition) > arrive) {
      co_await WaitMove;
      if (!Picker) break;
      const Vector3 here = Picker->position();
      Picker->setPosition(here + (targetPosition - here).normalized() * (moveSpeed * stepLength));
    }
    if (Picker) Picker->setPosition(targetPosition);
  }
  if (Good) Good->transform().setParent(nullptr, true);
  FinishEvent.invoke();
  inMove = false;
}

void motion::reflect(KindBuilder<motion>& k) {
  k.field("isFirst", &motion::isFirst)
      .field("Good", &motion::Good)
      .field("inMove", &motion::inMove)
      .field("moveSpeed", &motion::moveSpeed)
      .field("PickUpPoint", &motion::PickUpPoint)
      .field("Picker", &motion::Picker)
      .field("GoodPosition", &motion::GoodPosition)
      .field("PutDownPoint", &motion::PutDownPoint)
      .field("FinishEvent", &motion::FinishEvent);
}

}  // namespace jr
