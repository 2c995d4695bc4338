// Registers the component kinds of the level mechanisms.

#include "level/level_kinds.h"

#include "engine/registry.h"
#include "level/belt.h"
#include "level/dead_script.h"
#include "level/jiantou_anima.h"
#include "level/motion.h"
#include "level/move_trap.h"
#include "level/movement.h"
#include "level/pop_panel.h"
#include "level/rolling.h"
#include "level/terminal_script.h"
#include "level/ui_move_with_object.h"

namespace jr {

void register_level_kinds(Registry& registry) {
  // Moving trap platforms.
  registry.add<MoveTrap>("MoveTrap");
  // Death zones, finish, belts, rotators, carriers, movers and world-anchored UI.
  registry.add<DeadScript>("DeadScript");
  registry.add<TerminalScript>("TerminalScript");
  registry.add<Rolling>("Rolling");
  registry.add<RollingUI>("RollingUI");
  registry.add<movement>("movement");
  registry.add<PopPanel>("PopPanel");
  registry.add<JianTouAnima>("JianTouAnima");
  registry.add<Belt>("Belt");
  registry.add<motion>("motion");
  registry.add<UIMoveWithObject>("UIMoveWithObject");
}

}  // namespace jr
