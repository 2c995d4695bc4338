#pragma once
// The physics folder's component kinds.

namespace jr {

class Registry;

/// Registers BoxCollider, SphereCollider, CapsuleCollider and CharacterController (called by the
/// programs through registerGameKinds, and by tests).
void register_engine_physics_kinds(Registry& registry);

}  // namespace jr
