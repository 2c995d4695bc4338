#pragma once
// Stops the game's time while its object is shown and restarts it when hidden (the pause panel
// carries it).

#include "engine/component.h"

namespace jr {

class PauseManager : public Component {
 public:
  /// Each time it is enabled: time scale 0 (physics steps and scaled waits stop).
  void onEnable() override;
  /// Each time it is disabled: time scale 1, whatever it was before (also while another pause
  /// object is still shown).
  void onDisable() override;
};

}  // namespace jr
