// Registers the collider kinds and the character controller under their scene-file names.

#include "engine/physics/camera_clearance.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/particle_emitter.h"
#include "engine/physics/physics_kinds.h"
#include "engine/registry.h"

namespace jr {

void register_engine_physics_kinds(Registry& registry) {
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<CharacterController>("CharacterController");
  registry.add<ParticleEmitter>("ParticleEmitter");
  registry.add<CameraClearance>("CameraClearance");
}

}  // namespace jr
