#pragma once
// The level mechanisms folder's component kinds.

namespace jr {

class Registry;

/// Registers MoveTrap, DeadScript, TerminalScript, Rolling, RollingUI, movement, PopPanel, JianTouAnima,
/// Belt, motion and UIMoveWithObject (called by the programs through registerGameKinds).
void register_level_kinds(Registry& registry);

}  // namespace jr
