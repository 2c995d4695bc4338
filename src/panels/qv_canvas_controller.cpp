/*
 * Runs the front screen from home panel through loading to the pause-information panel. Panel
 * changes go through two static events, which onStart subscribes to before raising either one.
 * StartGame starts the LoadFirstScene coroutine, which feeds the slider, holds for the minimum
 * time and then raises both events. Each switch closes all panels first and opens the wanted one
 * afterwards.
 */
#include "panels/qv_canvas_controller.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "host/qv_ad_manager.h"

namespace jr {

Ref<QV_CanvasController> QV_CanvasController::instance;
QV_CanvasController::QV_Event QV_CanvasController::ALL_QV_Panel_Close;
QV_CanvasController::PauseEvent QV_CanvasController::ShowPausePanel;

void QV_CanvasController::reflect(KindBuilder<QV_CanvasController>& k) {
  k.field("MINI_LOADING_TIME", &QV_CanvasController::MINI_LOADING_TIME);
  k.field("HomePanel", &QV_CanvasController::HomePanel);
  k.field("LoadingPanel", &QV_CanvasController::LoadingPanel);
  k.field("PausePanel", &QV_CanvasController::PausePanel);
  k.field("StartButton", &QV_CanvasController::StartButton);
  k.field("LoadingSlider", &QV_CanvasController::LoadingSlider);
  k.field("_infoText", &QV_CanvasController::_infoText);
  k.method("StartGame", &QV_CanvasController::StartGame);
  k.method("closeallPanel", &QV_CanvasController::closeallPanel);
  k.method("ShowPauseInfo", &QV_CanvasController::ShowPauseInfo);
}

void QV_CanvasController::resetStatics() {
  instance = nullptr;
  ALL_QV_Panel_Close.clear();
  ShowPausePanel.clear();
}

void QV_CanvasController::Reset() {
  if (object().name() != "QV_Canvas") object().setName("QV_Canvas");
  Canvas* canvas = object().getComponent<Canvas>();
  if (!canvas) canvas = object().addComponent<Canvas>();
  canvas->sortOrder = 32767;
}

void QV_CanvasController::onStart() {
  // The handlers hold the canvas by handle, so a canvas that is gone is never called.
  Ref<QV_CanvasController> self(this);
  ALL_QV_Panel_Close.subscribe(this, [self] {
    if (QV_CanvasController* c = self.get()) c->closeallPanel();
  });
  ShowPausePanel.subscribe(this, [self](const std::string& info) {
    if (QV_CanvasController* c = self.get()) c->ShowPauseInfo(info);
  });
  if (!instance) {
    instance = this;
    // The load routine runs on this canvas and still has panels to switch once the new scene is
    // in, so the object must outlive the load.
    world().keepAcrossLoads(object());
  } else {
    world().destroy(object());
  }
  LoadingSlider->setInteractable(false);
  // The subscription above makes this reach the canvas itself; HomePanel is shown afterwards
  // because this call hides it.
  ALL_QV_Panel_Close.raise();
  StartButton->onClick.addListener([self] {
    if (QV_CanvasController* c = self.get()) c->StartGame();
  });
  HomePanel->setActive(true);
}

void QV_CanvasController::onDestroy() {
  ALL_QV_Panel_Close.unsubscribe(this);
  ShowPausePanel.unsubscribe(this);
}

void QV_CanvasController::ShowPauseInfo(const std::string& str) {
  QVADManager::ShowOPPO(world());
  QVADManager::ShowVIVO(world());
  PausePanel->setActive(true);
  _infoText->setText(str);
}

void QV_CanvasController::StartGame() {
  ALL_QV_Panel_Close.raise();
  LoadingPanel->setActive(true);
  startRoutine(LoadFirstScene());
}

Routine QV_CanvasController::LoadFirstScene() {
  float loadingTime = 0;
  async = world().loadSceneAsync(1);
  // The local copy keeps this run polling its own load even if async is assigned again.
  const std::shared_ptr<AsyncSceneLoad> load = async;
  while (!load->isDone()) {
    const float p = load->progress();
    // A progress of 0.45 is shown as 0.45, while 0.9 or more fills the bar to 1.
    progressValue = p < 0.9f ? p : 1.0f;
    LoadingSlider->setValue(progressValue);
    co_await nextFrame();
    // Added after the yield, so it counts the frame just waited for; a load that is done at once
    // leaves the total at 0.
    loadingTime += world().time().deltaTime();
  }
  if (loadingTime < MINI_LOADING_TIME) {
    world().time().setTimeScale(0);
    // With 1.25 s counted against the default 2, this waits 0.75 s. It must count real time, since
    // a scaled wait would not advance at time scale 0.
    co_await waitRealSeconds(MINI_LOADING_TIME - loadingTime);
  }
  world().time().setTimeScale(1);
  // Closing comes before the pause event because it also hides PausePanel, which the next line
  // opens.
  ALL_QV_Panel_Close.raise();
  ShowPausePanel.raise("进入游戏");
}

void QV_CanvasController::closeallPanel() {
  HomePanel->setActive(false);
  LoadingPanel->setActive(false);
  PausePanel->setActive(false);
}

}  // namespace jr
