#pragma once
// The front canvas "QV_Canvas": the channel layer's top-most screen. At launch it shows the home
// panel; its start button loads build index 1 behind the loading panel, holding that panel for a
// minimum loading time; then it closes its panels and opens the pause-information panel with
// "进入游戏". Two process-wide events close all of its panels (ALL_QV_Panel_Close) and open the
// pause-information panel with any text (ShowPausePanel); opening that panel always asks the host
// first for "ShowOPPO" and then "ShowVIVO".
//
// The first canvas to start survives every scene load; a later one (its scene loaded again) runs
// its whole start-up, so for the rest of that frame its close-all also hides the survivor's
// panels, and removes its own object at the end of the frame.

#include <memory>
#include <string>

#include "common/multicast.h"
#include "engine/component.h"

namespace jr {

class AsyncSceneLoad;
class Button;
class Slider;
class Text;

class QV_CanvasController : public Component {
 public:
  /// The close-all event (no arguments).
  using QV_Event = Multicast<>;
  /// The pause-information event (one string, `info`: the text to show).
  using PauseEvent = Multicast<std::string>;

  /// The surviving front canvas; empty until the first canvas starts, and when it was destroyed.
  static Ref<QV_CanvasController> instance;
  /// Raised at start-up, by StartGame and at the end of the load routine: every live canvas hides
  /// its three panels.
  static QV_Event ALL_QV_Panel_Close;
  /// Raised at the end of the load routine ("进入游戏") and by the tip timer ("继续游戏"): every
  /// live canvas asks for the channel advertisements and shows its pause-information panel.
  static PauseEvent ShowPausePanel;

  /// Minimum time the loading panel stays up, in seconds (default 2; 0 or less never holds).
  float MINI_LOADING_TIME = 2.0f;
  /// The load started by the load routine (none before StartGame).
  std::shared_ptr<AsyncSceneLoad> async;
  /// Home panel with the start button (designer-set).
  Ref<SceneObject> HomePanel;
  /// Loading panel with the progress bar (designer-set).
  Ref<SceneObject> LoadingPanel;
  /// Pause-information panel (designer-set).
  Ref<SceneObject> PausePanel;
  /// The start button on the home panel (designer-set).
  Ref<Button> StartButton;
  /// The loading progress bar, 0..1; made non-interactive at start-up (designer-set).
  Ref<Slider> LoadingSlider;
  /// The text line of the pause-information panel (designer-set).
  Ref<Text> _infoText;
  /// The last value put on the progress bar (0..1; 1 once the load reports 0.9 or more).
  float progressValue = 0;

  /// The handler of ShowPausePanel: asks the host for "ShowOPPO" then "ShowVIVO" (failures are
  /// logged by the call bridge and never stop it), shows PausePanel and puts `str` on _infoText.
  void ShowPauseInfo(const std::string& str);
  /// The start button's click: closes all panels, shows the loading panel and runs the load
  /// routine on this canvas.
  void StartGame();
  /// The load routine: loads build index 1 asynchronously, shows its progress every frame and
  /// holds (time scale 0, counted in real seconds) until MINI_LOADING_TIME seconds of frame time
  /// have passed; then time scale 1, close all, and ShowPausePanel with "进入游戏".
  Routine LoadFirstScene();
  /// The handler of ALL_QV_Panel_Close: hides HomePanel, LoadingPanel and PausePanel.
  void closeallPanel();

  /// Attach-time set-up: names the object "QV_Canvas" and gives its canvas (added when missing)
  /// the highest sort order, 32767.
  void Reset() override;
  /// Start-up: subscribes to both events, becomes the instance (surviving scene loads) or removes
  /// its own object at the end of the frame, locks the progress bar, raises ALL_QV_Panel_Close,
  /// listens to the start button and shows the home panel.
  void onStart() override;
  /// Leaves both events (the instance is not cleared: a destroyed instance reads empty).
  void onDestroy() override;

  /// Clears the instance and both events (tests).
  static void resetStatics();
  static void reflect(KindBuilder<QV_CanvasController>& k);
};

}  // namespace jr
