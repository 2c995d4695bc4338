#pragma once
// The home scene's front buttons: the start-game button (start advertisement, then the
// level-select panel) and the tutorial button (the tutorial scene at build index 4).

#include "engine/component.h"

namespace jr {

class EnterTutorialLevel : public Component {
 public:
  /// Build index of the tutorial scene.
  static constexpr int kTutorialBuildIndex = 4;

  /// The level-select panel, inactive until the start-game button is pressed (scene data).
  Ref<SceneObject> SelectLevelPanel;

  /// The start button: asks the host for "ShowADOnStart", then shows SelectLevelPanel; every
  /// press repeats both.
  void StartGame();
  /// The tutorial button: loads build index 4; the entered level is left as it is.
  void StartTutorial();

  static void reflect(KindBuilder<EnterTutorialLevel>& k);
};

}  // namespace jr
