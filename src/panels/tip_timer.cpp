/*
 * Repeats a tip on game time and makes the player wait before confirming it. onStart resolves the
 * references and schedules ShowTip, which starts Countdown and schedules itself again, so showings
 * fall at about 60, 108 and 156 seconds whether or not the last tip was confirmed.
 */
#include "panels/tip_timer.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "panels/qv_canvas_controller.h"

namespace jr {

void TipTimer::reflect(KindBuilder<TipTimer>& k) {
  k.field("TipPanel", &TipTimer::TipPanel);
  k.field("Confirm_btn", &TipTimer::Confirm_btn);
  k.field("Confirm_Text", &TipTimer::Confirm_Text);
  k.method("ShowTip", &TipTimer::ShowTip);
}

void TipTimer::onStart() {
  TipPanel = transform().childCount() > 0 ? &transform().child(0)->object() : nullptr;
  if (!TipPanel || !Confirm_btn) {
    // A scene set-up fault; the timer stays idle rather than failing.
    log().write("TipTimer on \"" + object().name() + "\": needs a first child (the tip panel) and Confirm_btn; it stays idle");
    return;
  }
  Confirm_Text = Confirm_btn->object().getComponentInChildren<Text>(true);
  TipPanel->setActive(false);
  Ref<TipTimer> self(this);
  Confirm_btn->onClick.addListener([self] {
    if (TipTimer* t = self.get()) t->onConfirm();
  });
  invokeLater("ShowTip", kFirstTip);
}

void TipTimer::ShowTip() {
  // Returns before scheduling, so the repetition ends once the panel or button is gone.
  if (!TipPanel || !Confirm_btn) return;
  TipPanel->setActive(true);
  Confirm_btn->setEnabled(false);
  // Two countdowns at once would both write the label, and the older one would switch the button
  // on too early.
  if (isRunning(countdown_)) stopRoutine(countdown_);
  countdown_ = startRoutine(Countdown());
  invokeLater("ShowTip", kTipPeriod);
}

Routine TipTimer::Countdown() {
  for (int i = 3; i > 0; --i) {
    if (Confirm_Text) Confirm_Text->setText(std::to_string(i));
    co_await waitSeconds(1);
  }
  // Reached after three one-second waits; the button is unlocked even when there is no label.
  if (Confirm_Text) Confirm_Text->setText("确认");
  if (Confirm_btn) Confirm_btn->setEnabled(true);
}

void TipTimer::onConfirm() {
  QV_CanvasController::ShowPausePanel.raise("继续游戏");
  TipPanel->setActive(false);
}

}  // namespace jr
