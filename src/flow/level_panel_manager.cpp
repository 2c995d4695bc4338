#include "flow/level_panel_manager.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "flow/level_manager.h"

namespace jr {

namespace {
/// The first Image on `o` or below it, depth first, skipping descendants whose own active flag
/// (or that of an object between them and `o`) is off. Whether `o`'s parents are active does not
/// matter: the level-select panel is kept inactive in the scene while the command runs.
Image* firstImageBelowActive(SceneObject& o) {
  if (Image* image = o.getComponent<Image>()) return image;
  for (Transform* child : o.transform().children()) {
    if (!child->object().activeSelf()) continue;
    if (Image* image = firstImageBelowActive(child->object())) return image;
  }
  return nullptr;
}
}  // namespace

void LevelClass::reflect(RecordBuilder<LevelClass>& r) {
  r.field("levelName", &LevelClass::levelName)
      .field("levelBtn", &LevelClass::levelBtn)
      .field("levelText", &LevelClass::levelText)
      .field("levelLockIcon", &LevelClass::levelLockIcon);
}

void LevelPanelManager::onEnable() { initLevelPanel(); }

void LevelPanelManager::initLevelPanel() {
  World& w = world();
  LevelManager::UnLockLevel(w, 1);
  int number = 1;
  for (LevelClass& entry : _levelClass) {
    const bool locked = LevelManager::levelisLocked(w, number);
    if (entry.levelBtn) entry.levelBtn->setInteractable(!locked);
    if (entry.levelText) entry.levelText->object().setActive(!locked);
    if (entry.levelLockIcon) entry.levelLockIcon->object().setActive(locked);
    ++number;
  }
}

void LevelPanelManager::EnterLevel(int levelNum) { enterLevelScene(world(), levelNum); }

void LevelPanelManager::levelWork() {
  int counter = 0;
  for (LevelClass& entry : _levelClass) {
    ++counter;
    entry.levelName = "第" + std::to_string(counter) + "关";
    if (!entry.levelBtn) continue;
    SceneObject& button = entry.levelBtn->object();
    entry.levelText = button.getComponentInChildren<Text>(true);
    entry.levelLockIcon = firstImageBelowActive(button);
  }
}

void LevelPanelManager::reflect(KindBuilder<LevelPanelManager>& k) {
  k.field("_levelClass", &LevelPanelManager::_levelClass);
  k.method("initLevelPanel", &LevelPanelManager::initLevelPanel).method("EnterLevel", &LevelPanelManager::EnterLevel);
  k.command("ResetList", &LevelPanelManager::levelWork);
}

}  // namespace jr
