/*
 * Shows the hint panels in turn: each request blanks them all and starts a routine that, after its
 * real-time wait, turns on the panel at _tutorialNum and moves the index on. onStart fills
 * PanelList before it makes the first request, because both steps measure the index against that
 * list.
 */
#include "flow/tutorial_manager.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/scene_object.h"

namespace jr {

void TutorialManager::onStart() {
  PanelList.clear();
  for (Transform* child : transform().children()) PanelList.emplace_back(&child->object());
  NextTutorial(1);
}

void TutorialManager::NextTutorial() { NextTutorial(_normalDelay); }

void TutorialManager::NextTutorial(int Delay) {
  for (const Ref<SceneObject>& panel : PanelList) {
    if (panel) panel->setActive(false);
  }
  if (_tutorialNum < static_cast<int>(PanelList.size())) startRoutine(NextTutorialDelay(Delay));
}

Routine TutorialManager::NextTutorialDelay(int Delay) {
  co_await waitRealSeconds(static_cast<double>(Delay));
  if (_tutorialNum >= static_cast<int>(PanelList.size())) co_return;
  if (const Ref<SceneObject>& panel = PanelList[static_cast<size_t>(_tutorialNum)]) panel->setActive(true);
  // Advances even when the reference is empty, so a missing panel uses up one request and does not
  // block the panels after it.
  ++_tutorialNum;
}

void TutorialManager::reflect(KindBuilder<TutorialManager>& k) {
  k.field("PanelList", &TutorialManager::PanelList)
      .field("_tutorialNum", &TutorialManager::_tutorialNum)
      .field("_normalDelay", &TutorialManager::_normalDelay);
  // The casts pick one overload each; both are registered under the same name.
  k.method("NextTutorial", static_cast<void (TutorialManager::*)()>(&TutorialManager::NextTutorial));
  k.method("NextTutorial", static_cast<void (TutorialManager::*)(int)>(&TutorialManager::NextTutorial));
}

}  // namespace jr
