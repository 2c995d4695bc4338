#pragma once
// The viewer folder's component kinds.

namespace jr {

class Registry;

/// Registers LookCamera, SkyboxChanger and UIInput (called by the programs through registerGameKinds).
void register_viewer_kinds(Registry& registry);

}  // namespace jr
