// The level manager of one level scene (the progress store it shares is in progress_store.cpp).

#include "flow/level_manager.h"

#include "engine/animator.h"
#include "engine/codec.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "host/qv_ad_manager.h"
#include "player/click_event.h"
#include "player/player_controller.h"
#include "player/save_script.h"

namespace jr {

void LevelManager::onCreate() {
  instance = this;
  if (RelivePanel) RelivePanel->setActive(false);
}

void LevelManager::Dead() {
  log().write("玩家死亡");
  QVADManager::ShowADOnFinish(world());
  PlayerController::DontMove = true;
  // Uses the same test as ReliveWithoutAD(), so the label matches what the button will do: 3 left
  // gives "免费复活(3)", 0 gives "重新开始". The text is written only here, so a used revival shows at the
  // next death.
  if (ReliveText) {
    ReliveText->setText(ReliveChance > 0 ? "免费复活(" + std::to_string(ReliveChance) + ")" : std::string("重新开始"));
  }
  if (RelivePanel) RelivePanel->setActive(true);
}

void LevelManager::ReliveWithoutAD() {
  if (ReliveChance > 0) {
    // Counted before the respawn starts. From 3, three presses revive and the fourth reloads the
    // scene.
    --ReliveChance;
    Relive();
  } else {
    ReLoad();
  }
}

void LevelManager::ReliveWithAD() {
  // The callback holds a Ref instead of a raw this, because the video may finish after the scene
  // has gone; get() is then null and the reward does nothing.
  Ref<LevelManager> self(this);
  QVADManager::setShowVideo(world(), *this, [self] {
    if (LevelManager* manager = self.get()) manager->Relive();
  });
}

void LevelManager::Relive() {
  log().write("玩家重生");
  if (RelivePanel) RelivePanel->setActive(false);
  SaveScript::Load();
}

void LevelManager::ReLoad() {
  const std::string name = world().activeScene().name;
  log().write("重新加载场景：" + name);
  world().loadScene(name);
}

void LevelManager::LevelComplate() {
  log().write("游戏结束");
  PlayerController::DontMove = true;
  // A missing player or animator skips just the idle pose; progress is still stored below.
  if (PlayerController* player = PlayerController::instance.get(); player && player->_ani) player->_ani->play("待机");
  World& w = world();
  // The flag is read before it is set, so the completion that first sets it unlocks nothing. With
  // the flag already set and entered level 6, "Level_7" is unlocked.
  if (HasPassedTutorial(w)) {
    UnLockLevel(w, EnteredLevel(w) + 1);
  } else {
    setHasPassedTutorial(w, true);
  }
  startRoutine(LevelSuccess());
}

Routine LevelManager::LevelSuccess() {
  const detail::WaitAwaiter wait = nextStep();  // one wait object, reused by every step
  // Both scales are zeroed before the root is activated, so neither part can appear at full size
  // before its phase.
  if (SuccessPanel) SuccessPanel->setLocalScale(Vector3::zero());
  if (SuccessText) SuccessText->setLocalScale(Vector3::zero());
  if (SuccessObj) SuccessObj->setActive(true);
  // The panel scales in, then (after the host call) the text, each over AniTime.
  Ref<Transform>* const phases[] = {&SuccessPanel, &SuccessText};
  // The array holds the members' addresses, not copies, which lets the comparison below recognise
  // the text phase.
  for (Ref<Transform>* scaled : phases) {
    if (scaled == &SuccessText) QVADManager::ShowADOnAnyWhere(world());
    // With AniTime 0.05 and a step of 0.02, the curve is sampled at about 0, 0.4 and 0.8, and the
    // last sample's scale remains. AniTime 0 skips the body, so nothing is divided by zero. An
    // unassigned transform still takes up its phase's time.
    for (float timer = 0.f; timer < AniTime; timer += world().time().fixedDeltaTime()) {
      const float c = SuccessAniCurve.evaluate(timer / AniTime);
      if (*scaled) (*scaled)->setLocalScale({c, c, c});
      co_await wait;
    }
  }
}

void LevelManager::Home() {
  log().write("返回主页");
  enterLevelScene(world(), 0);
}

void LevelManager::NextLevel() {
  log().write("前往下一关");
  enterLevelScene(world(), EnteredLevel(world()) + 1);
}

void LevelManager::Pause() {
  QVADManager::ShowADOnPause(world());
  log().write("一些很诡异的事情");
}

// Finds the button by its binding, not its name, and the target check rules out buttons wired to
// another object. The first matching button wins. It clicks that button instead of calling Pause()
// directly, so the button's other listeners run too.
void LevelManager::Back() {
  Button* pause = nullptr;
  for (Button* b : world().findAll<Button>()) {
    for (const auto& listener : b->onClick.persistent()) {
      const PersistentCall& call = listener.call;
      if (call.method == "Pause" && call.kind == "LevelManager" && world().find(call.target) == &object()) pause = b;
    }
    if (pause) break;
  }
  const LayoutRect* rect = pause ? pause->object().rect() : nullptr;
  // A null rect also covers the case of no button found, so pause is not dereferenced when null.
  if (!rect || !pause->isInteractable()) return;
  Ui& ui = world().system<Ui>();
  // As a finger would: only when a tap on the button's centre would reach it.
  if (ui.clickTargetAt(ui.lastScreenRect(*rect).center()) == &pause->object()) pause->click();
}

void LevelManager::onFrame() {
  if (const Input* input = world().findSystem<Input>(); input && input->keyDown(Key::Escape)) Back();
}

void LevelManager::FlashValue(int _value) {
  // Slider value 0 gives 50 and 3 gives 200. Without a ClickEvent the value is dropped, not kept
  // for later.
  if (ClickEvent* click = ClickEvent::instance.get()) click->MoveSpeed = static_cast<float>(_value * 50 + 50);
}

void LevelManager::CleanPackageData() { QVADManager::ShowAD(world(), "CleanPackageData"); }

void LevelManager::reflect(KindBuilder<LevelManager>& k) {
  k.field("SuccessObj", &LevelManager::SuccessObj)
      .field("SuccessPanel", &LevelManager::SuccessPanel)
      .field("SuccessText", &LevelManager::SuccessText)
      .field("RelivePanel", &LevelManager::RelivePanel)
      .field("ReliveText", &LevelManager::ReliveText)
      .field("ReliveBtn", &LevelManager::ReliveBtn)
      .field("ReliveChance", &LevelManager::ReliveChance)
      .field("AniTime", &LevelManager::AniTime)
      .field("SuccessAniCurve", &LevelManager::SuccessAniCurve);
  // Back() compares bindings with the literal "Pause", so that name must stay the same in both
  // places.
  k.method("Dead", &LevelManager::Dead)
      .method("ReliveWithoutAD", &LevelManager::ReliveWithoutAD)
      .method("ReliveWithAD", &LevelManager::ReliveWithAD)
      .method("Relive", &LevelManager::Relive)
      .method("ReLoad", &LevelManager::ReLoad)
      .method("LevelComplate", &LevelManager::LevelComplate)
      .method("Home", &LevelManager::Home)
      .method("NextLevel", &LevelManager::NextLevel)
      .method("Pause", &LevelManager::Pause)
      .method("Back", &LevelManager::Back)
      .method("FlashValue", &LevelManager::FlashValue)
      .method("CleanPackageData", &LevelManager::CleanPackageData);
}

}  // namespace jr
