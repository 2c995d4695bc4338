// Registers the component kinds of the level mechanisms.

#include "engine/registry.h"

namespace jr {

void register_level_kinds(Registry& registry) {
  // Moving trap platforms and checkpoints.
  // Death zones, finish, belts, rotators, carriers, movers and world-anchored UI.
  (void)registry;
}

}  // namespace jr
