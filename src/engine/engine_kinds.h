#pragma once
// The engine's own component kinds.

namespace jr {

class Registry;

/// Registers Renderer, Camera, AudioSource and Animator (called by the programs through registerGameKinds).
void register_engine_kinds(Registry& registry);

}  // namespace jr
