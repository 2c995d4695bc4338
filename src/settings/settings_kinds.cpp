// Registers the component kinds of the settings and audio subsystem.

#include "engine/registry.h"

namespace jr {

void register_settings_kinds(Registry& registry) {
  // Setting sliders and the game's music holder.
  // Channel music player and pause.
  (void)registry;
}

}  // namespace jr
