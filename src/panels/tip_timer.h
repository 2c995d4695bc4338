#pragma once
// Shows a designer-made tip panel (the timer's first child) on a fixed schedule of game time:
// first 60 s after start-up, then every 48 s. Each showing switches the confirm button off (the
// component disabled) and counts its label down "3", "2", "1" in game seconds, then shows "确认"
// and switches the button on. Confirming opens the front canvas's pause-information panel with
// "继续游戏" (through QV_CanvasController::ShowPausePanel) and hides the tip.

#include "engine/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace jr {

class TipTimer : public Component {
 public:
  /// The tip panel; at start-up always set to the timer's first child.
  Ref<SceneObject> TipPanel;
  /// The confirm button (designer-set).
  Ref<Button> Confirm_btn;
  /// The confirm button's label; at start-up set to the first text beneath Confirm_btn.
  Ref<Text> Confirm_Text;

  /// First showing after this many seconds of game time.
  static constexpr float kFirstTip = 60;
  /// Each showing schedules the next this many seconds of game time later.
  static constexpr float kTipPeriod = 48;

  /// Shows the tip panel, switches the confirm button off, starts the countdown (a countdown
  /// still running from an earlier showing is stopped) and schedules the next showing.
  void ShowTip();
  /// The countdown: "3", "2", "1", one second of game time each (held while the time scale is 0),
  /// then "确认" with the button switched on.
  Routine Countdown();

  /// Start-up: finds the panel and the label, hides the panel, listens to the confirm button and
  /// schedules the first showing.
  void onStart() override;

  static void reflect(KindBuilder<TipTimer>& k);

 private:
  void onConfirm();
  RoutineHandle countdown_;
};

}  // namespace jr
