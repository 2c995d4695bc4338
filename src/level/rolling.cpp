#include "level/rolling.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

// Adding d to the y Euler angle of q = Ry(y) Rx(x) Rz(z) gives Ry(d) q, and adding d to the z
// angle gives q Rz(d): the rotators compose those directly instead of reading the angles back
// (which is the same rotation, and stays exact at a pitch of ±90 where the read-back mixes y and z).

void Rolling::onStep() {
  if (Transform* t = RollingObject.get()) {
    const float d = RollingSpeed * world().time().deltaTime();
    t->setLocalRotation((Quaternion::angleAxis(d, Vector3::up()) * t->localRotation()).normalized());
  }
}

void Rolling::Reset() { RollingObject = &transform(); }

void Rolling::reflect(KindBuilder<Rolling>& k) {
  k.field("RollingObject", &Rolling::RollingObject).field("RollingSpeed", &Rolling::RollingSpeed);
}

void RollingUI::onStep() {
  if (Transform* t = RollingObject.get()) {
    const float d = RollingSpeed * world().time().deltaTime();
    t->setLocalRotation((t->localRotation() * Quaternion::angleAxis(-d, Vector3::forward())).normalized());
  }
}

void RollingUI::Reset() { RollingObject = &transform(); }

void RollingUI::reflect(KindBuilder<RollingUI>& k) {
  k.field("RollingObject", &RollingUI::RollingObject).field("RollingSpeed", &RollingUI::RollingSpeed);
}

}  // namespace jr
