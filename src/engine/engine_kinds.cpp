// Registers the component kinds that the engine layer itself provides (renderers, cameras, audio
// sources, animators); the programs call it through registerGameKinds.

#include "engine/registry.h"

namespace jr {

void register_engine_kinds(Registry& registry) { (void)registry; }

}  // namespace jr
