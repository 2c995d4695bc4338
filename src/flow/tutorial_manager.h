#pragma once
// The tutorial's hint panels: the direct children of the manager's object, shown one at a time.
// One second after the scene starts the first panel appears; each request hides what is shown and,
// after a delay in real seconds (the time scale does not hold it), shows the next panel; a request
// after the last panel only hides.

#include <vector>

#include "engine/component.h"

namespace jr {

class TutorialManager : public Component {
 public:
  /// The hint panels in order; rebuilt from the direct children at first-frame setup.
  std::vector<Ref<SceneObject>> PanelList;
  /// Index of the next panel to show; equals the number of panels shown so far (default 0).
  int _tutorialNum = 0;
  /// Delay in whole real seconds used by NextTutorial() (default 2).
  int _normalDelay = 2;

  /// First-frame setup: PanelList = the direct children's objects in child order (grandchildren
  /// excluded), then NextTutorial(1).
  void onStart() override;

  /// The request bound in the scene: NextTutorial(_normalDelay).
  void NextTutorial();
  /// Hides every panel at once; then, while panels are left to show, starts the show routine.
  void NextTutorial(int Delay);
  /// The show routine: waits `Delay` real seconds, then shows the panel at _tutorialNum and
  /// advances it. A wait that ends after every panel was shown (two overlapping requests on the
  /// last panel) shows nothing.
  Routine NextTutorialDelay(int Delay);

  static void reflect(KindBuilder<TutorialManager>& k);
};

}  // namespace jr
