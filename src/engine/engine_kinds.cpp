// Registers the component kinds that the engine layer itself provides (renderers, cameras, audio
// sources, animators); the programs call it through registerGameKinds.

#include "engine/engine_kinds.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/render.h"

namespace jr {

void register_engine_kinds(Registry& registry) {
  registry.add<Renderer>("Renderer");
  registry.add<Camera>("Camera");
  registry.add<AudioSource>("AudioSource");
  registry.add<Animator>("Animator");
}

}  // namespace jr
