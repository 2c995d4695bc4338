// Registers the component kinds of the player and camera subsystem.

#include "player/player_kinds.h"

#include "engine/registry.h"
#include "player/camera_control.h"
#include "player/camera_controller.h"
#include "player/click_event.h"
#include "player/destro_self.h"
#include "player/game_ui_manager.h"
#include "player/joystick_area_demo.h"
#include "player/player_controller.h"
#include "player/player_voice_controller.h"
#include "player/save_script.h"
#include "player/step_timer.h"

namespace jr {

// Adds the player and camera component types to the registry handed in by the caller, one call per
// type. Each type is paired with a name written out as a literal, so renaming a C++ class does not
// change the name it is registered under. A new kind in this group needs both its include and its
// own line here.
void register_player_kinds(Registry& registry) {
  registry.add<PlayerController>("PlayerController");
  registry.add<JoystickAreaDemo>("JoystickAreaDemo");
  registry.add<GameUIManager>("GameUIManager");
  registry.add<CameraController>("CameraController");
  registry.add<ClickEvent>("ClickEvent");
  registry.add<CameraControl>("CameraControl");
  registry.add<DestroSelf>("DestroSelf");
  registry.add<PlayerVoiceController>("PlayerVoiceController");
  registry.add<StepTimer>("StepTimer");
  // Checkpoints: they set the respawn position.
  registry.add<SaveScript>("SaveScript");
}

}  // namespace jr
