/*
 * Filters trigger contacts by type and moves the matching ones by writing their transform.
 */
#include "level/belt.h"

#include "engine/codec.h"
#include "engine/physics/character_controller.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void Belt::onTriggerStay(Collider& other) {
  if (!dynamic_cast<CharacterController*>(&other)) return;
  Transform& t = other.transform();
  // With MoveSpeed 2 and a delta of 0.02 s, one call adds 0.04 units.
  t.setPosition(t.position() + transform().forward() * MoveSpeed * world().time().deltaTime());
}

void Belt::reflect(KindBuilder<Belt>& k) { k.field("MoveSpeed", &Belt::MoveSpeed); }

}  // namespace jr
