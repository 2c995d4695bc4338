#pragma once
// The tip and pause panel manager "QV_PausePanelManager": a screen-filling canvas with a tip
// panel (a text and an OK button "好的") and a pause panel (a promotional picture and a continue
// button "继续游戏"). It shows a periodic health reminder and tips whose text the host or the game
// supplies, can hold the OK button locked behind a visible countdown of real seconds, and can call
// a named method on a scene object with a stored string once the player has gone through the tip
// and the pause panel. Confirming a tip always opens the pause panel, which asks the host for
// "ShowOPPO" and "ShowVIVO" (failures swallowed without a log line).
//
// The panels are built by the attach-time set-up and saved with the scene; at run time the
// component only wires, shows and hides them. A process-wide singleton that, by default, survives
// scene loads; a later copy removes its own object and touches nothing of the first.
//
// The callback record: the four-argument ShowTip marks its object by renaming it to its name plus
// "_PZQV" and keeps the object, its former name, the method and the value; while a record is
// kept, the other tips leave the tip panel alone. CallBack finds the marked object by its suffixed
// name, sends it the message, renames the object back and clears the record. A target that was
// destroyed or deactivated meanwhile (a scene load, say) is reported in the log, renamed back when
// it still exists, and the record is cleared all the same; a destroyed target counts as none at
// once, so it holds no later tip back while its record waits for the player to continue.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/image.h"

namespace jr {

class Button;
class Text;

class QV_PausePanelManager : public Component {
 public:
  /// Text of the periodic health reminder.
  std::string 健康提示 = "健康游戏提醒：请合理安排游戏时间。";
  /// Pictures for the pause panel, one drawn at random at each showing (designer-set; may be empty).
  std::vector<Sprite> 宣传图;
  /// When set, the health reminder repeats on a timer of game time (default off).
  bool 定时提示 = false;
  /// Period of the timed reminder in seconds of game time (default 30; the first comes after 1.5 x).
  int TipDelay = 30;
  /// When set (default), the singleton's object survives scene loads.
  bool 跨场景展示 = true;
  /// The tip panel (built by the set-up).
  Ref<SceneObject> TipPanel;
  /// The tip panel's text (built by the set-up).
  Ref<Text> TipPanelText;
  /// The pause panel (built by the set-up; found by name at start-up when empty).
  Ref<SceneObject> PausePanel;
  /// The time scale recorded when a tip was requested; set again when the player continues
  /// (default 1).
  float m_TimeScale = 1.0f;

  /// The singleton; cleared when it is destroyed.
  static Ref<QV_PausePanelManager> instance;
  /// The object to call back after the tip; empty when no callback is pending.
  static Ref<SceneObject> GameObjectName;
  /// That object's name before it was marked; empty when no callback is pending.
  static std::string preGameObjectName;
  /// The method to call on it.
  static std::string MethodName;
  /// The string to pass.
  static std::string CallBackValue;
  /// The suffix that marks the callback object's name.
  static inline const std::string QV_TYPE = "_PZQV";

  /// Whether a callback is pending: set by the four-argument ShowTip, cleared by CallBack, and
  /// false as soon as the recorded object is destroyed (a destroyed object compares equal to none).
  static bool callbackPending();
  /// Whether a callback record is kept, also one whose object was destroyed (CallBack reports and
  /// clears it).
  static bool callbackRecorded();

  // Panel builders (used by the set-up).
  /// A new child of the manager's object named `PanelName` with a layout rectangle and a plain
  /// image, 800 x 600, centred, local scale 1.
  SceneObject& CreatePanel(const std::string& PanelName);
  /// The text of a new child "Text" of `Panel`: font size 45, black, middle-centre, centred, with
  /// `Panel`'s layout size, local scale 1.
  Text& CreateText(SceneObject& Panel);
  /// A new child "Button" of `Panel` (image and button), 225 x 75, its lower edge 63 above the
  /// panel's bottom edge, centred horizontally, with a CreateText label saying `BtnText`.
  Button& CreateButton(SceneObject& Panel, const std::string& BtnText);

  // Tips.
  /// The timed health reminder: records the time scale, shows 健康提示 unless a callback is
  /// pending, and schedules itself again after TipDelay seconds of game time.
  void ShowTip();
  /// Records the time scale, logs preGameObjectName, and (unless a callback is pending) shows
  /// `info` on the tip panel. Host messages to "QV_PausePanelManager" reach this and ShowTip().
  void ShowTip(const std::string& info);
  /// As ShowTip(info), and first locks the OK button for `Delay` real seconds with a countdown on
  /// its label (also when the tip is not shown).
  void ShowTip(const std::string& info, int Delay);
  /// The tip with a callback: logs the request, records `_gameobject` (marking it with the
  /// "_PZQV" suffix), `_method` and `_value`, and shows `info`. It neither records the time scale
  /// nor checks for a pending callback: a second one replaces the record.
  void ShowTip(SceneObject& _gameobject, const std::string& _method, const std::string& _value, const std::string& info);
  /// Runs the pending callback: time scale m_TimeScale, log "CallBack", then (with a record) sends
  /// MethodName with CallBackValue to the active object named preGameObjectName + "_PZQV", renames
  /// the recorded object back, logs "CallBack：" + method + value + name, and clears the record.
  void CallBack();
  /// The OK button's countdown: the label shows its text plus "(n)" for n = DelayTime..1, one real
  /// second each, with the button non-interactive; then the text alone and the button usable.
  Routine TipBtnDelay(int DelayTime, Ref<Button> btn);

  // Advertisements.
  /// ShowAD("ShowOPPO"), then ShowAD("ShowVIVO").
  void ShowOV();
  /// Calls the host method `ADName` without arguments; any failure is swallowed without a line.
  void ShowAD(const std::string& ADName);
  /// A uniformly drawn picture of 宣传图, or none when the list is empty.
  Sprite RandomImage();

  /// Attach-time set-up: the name, the canvas (sort order 32767) and its scaler (screen-size
  /// scaling from 1280 x 720), added when missing; then the tip panel with its text and OK button
  /// and the pause panel with its continue button and controller, each built only when its field
  /// is empty.
  void Reset() override;
  /// Becomes the singleton (surviving scene loads when 跨场景展示 is set), or removes a later
  /// copy's object and does nothing else.
  void onCreate() override;
  /// Wires the OK and continue buttons, finds the pause panel by name when empty, hides both
  /// panels and, with 定时提示, schedules the first reminder after TipDelay x 1.5 seconds.
  void onStart() override;
  /// Clears the singleton when it is this one.
  void onDestroy() override;

  /// Clears the singleton and the callback record (tests).
  static void resetStatics();
  static void reflect(KindBuilder<QV_PausePanelManager>& k);

 private:
  // Puts `text` on the tip panel and shows it.
  void showOnTipPanel(const std::string& text);
  // The end both info-taking ShowTips share: logs preGameObjectName, then shows `info` on the tip
  // panel unless a callback is pending.
  void showInfo(const std::string& info);
  void onOk();
  void onContinue();
  Button* tipButton() const;
};

}  // namespace jr
