#pragma once
// The level-select panel of the home scene: one button per level, in list order. Unlocked levels
// are clickable and show their number text; locked ones are not clickable and show a lock icon.
// A click stores the level as the entered level and loads its scene.

#include <string>
#include <vector>

#include "engine/component.h"

namespace jr {

class Button;
class Text;
class Image;

/// One entry of the level-select panel (a plain record edited in the scene).
struct LevelClass {
  /// The entry's label in the scene editor, e.g. "第1关" (see levelWork); the game never shows it.
  std::string levelName;
  /// The level's button.
  Ref<Button> levelBtn;
  /// The level's number text on the button; shown only while the level is unlocked.
  Ref<Text> levelText;
  /// The lock icon; shown only while the level is locked.
  Ref<Image> levelLockIcon;

  static void reflect(RecordBuilder<LevelClass>& r);
};

class LevelPanelManager : public Component {
 public:
  /// The entries; the entry at list position k (counting from 1) is level k.
  std::vector<LevelClass> _levelClass;

  /// Each time the panel is shown: initLevelPanel().
  void onEnable() override;

  /// Unlocks level 1, then for entry k (from 1): the button is interactable, the text shown and
  /// the lock icon hidden exactly when level k is not locked. Rereads the store every time.
  void initLevelPanel();
  /// A level button's handler (bound with the level's number): stores it as the entered level and
  /// loads the build index read back from the store. With no scene there the engine logs its
  /// refusal, the home scene stays and the entered level is left as it was.
  void EnterLevel(int levelNum);
  /// Authoring command "ResetList": names the entries "第1关", "第2关", … and fills each entry's
  /// text (first text on the button's object or any descendant, inactive ones included) and lock
  /// icon (first image on the button's object, then on its descendants that are switched on
  /// below the button; the panel itself may be inactive, as it is in the home scene). Never
  /// called while the game runs.
  void levelWork();

  static void reflect(KindBuilder<LevelPanelManager>& k);
};

}  // namespace jr
