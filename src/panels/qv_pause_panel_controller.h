#pragma once
// Sits on a pause panel: while the panel is shown the game's time scale is held at 0, and each
// time it is shown its button is switched off (the component disabled, so presses do nothing) for
// two real seconds. The tip and pause panel manager attaches one to the pause panel it builds and
// finds that panel by PanelName.

#include <string>

#include "engine/component.h"

namespace jr {

class QV_PausePanelController : public Component {
 public:
  /// The time scale found when the panel was last shown; put back when it is hidden (default 1).
  float PauseTimeScale = 1.0f;
  /// The name the controller gives its object, "QV_PausePanel".
  static inline const std::string PanelName = "QV_PausePanel";

  /// Attach-time set-up: names the object PanelName.
  void Reset() override;
  /// Each showing: records the time scale, sets it to 0, switches the first button beneath the
  /// panel off and starts ButtonCanClick(2).
  void onEnable() override;
  /// Each hiding: puts back the time scale recorded at showing (the unlock routine stops with the
  /// panel).
  void onDisable() override;
  /// Waits `time` real (unscaled) seconds, then switches the first button beneath the panel on.
  Routine ButtonCanClick(float time);

  static void reflect(KindBuilder<QV_PausePanelController>& k);
};

}  // namespace jr
