#pragma once
// The player folder's component kinds.

namespace jr {

class Registry;

/// Registers PlayerController, JoystickAreaDemo, GameUIManager, CameraController, ClickEvent,
/// CameraControl, DestroSelf, PlayerVoiceController, StepTimer and SaveScript (called by the programs through registerGameKinds).
void register_player_kinds(Registry& registry);

}  // namespace jr
