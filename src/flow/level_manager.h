#pragma once
// LevelManager: the flow of one level scene, and the stored progress every scene shares.
//
// Progress store (static, no instance needed, usable from any scene): the entered level, the
// tutorial flag and the level lock keys live in the world's persistent store and nowhere else;
// every read goes to the store with its default and every write goes straight to it.
//   "EnteredLevel"      int     absent: 1       the level entered last (its build index); 0 after home
//   "HasPassedTutorial" int     absent: 0       passed exactly when it holds 1
//   "Level_<n>"         string  absent: Locked  locked exactly when it holds the text "Locked"
//
// The component: one per level scene. A death zone calls Dead() and the finish calls
// LevelComplate() on `instance`; every other operation is a handler the scene binds to its
// buttons and to the sensitivity slider. States: playing → revive offer (Dead) → respawning
// (Relive, free or paid by a rewarded video) or reloading (ReLoad); playing → finishing (the
// finish chain) → success animation (LevelComplate) → success shown → leaving (NextLevel, Home).

#include <string>
#include <string_view>

#include "common/curve.h"
#include "engine/registry.h"

namespace jr {

class World;
class Text;
class Button;

class LevelManager : public Component {
 public:
  // ---- Progress store --------------------------------------------------------------------

  /// Default and comparison value of a level lock key.
  static constexpr std::string_view Locked = "Locked";
  /// Value UnLockLevel writes.
  static constexpr std::string_view UnLocked = "UnLocked";
  /// Prefix of every level lock key.
  static constexpr std::string_view LevelType = "Level_";

  /// The level entered last: the stored int "EnteredLevel", 1 when absent.
  static int EnteredLevel(World& world);
  /// Stores `level` under "EnteredLevel" unchanged (0 and negative numbers too).
  static void setEnteredLevel(World& world, int level);
  /// Whether the stored int "HasPassedTutorial" (0 when absent) is exactly 1.
  static bool HasPassedTutorial(World& world);
  /// Stores 1 for true, 0 for false under "HasPassedTutorial".
  static void setHasPassedTutorial(World& world, bool passed);
  /// Stores "UnLocked" under the lock key of level `index`.
  static void UnLockLevel(World& world, int index);
  /// Whether the lock key of level `index` is absent or holds exactly "Locked" (case-sensitive);
  /// any other text counts as unlocked.
  static bool levelisLocked(World& world, int index);
  /// The lock key of level `index`: "Level_" followed by the number in plain decimal ("Level_12").
  static std::string levelKey(int index);

  // ---- The level manager of the loaded level ---------------------------------------------

  /// The level manager created last; set at creation, never cleared (reads empty once its
  /// scene was unloaded).
  static Ref<LevelManager> instance;
  /// Clears `instance` (tests).
  static void resetStatics();

  /// Root of the success screen; the scene keeps it inactive until completion.
  Ref<SceneObject> SuccessObj;
  /// The success panel, scaled in during the first phase of the success animation.
  Ref<Transform> SuccessPanel;
  /// The success text, scaled in during the second phase.
  Ref<Transform> SuccessText;
  /// The revive panel; hidden at creation, shown by Dead().
  Ref<SceneObject> RelivePanel;
  /// Label of the free-revive button: "免费复活(n)" or "重新开始".
  Ref<Text> ReliveText;
  /// The free-revive button (its click is bound in the scene; nothing here reads it).
  Ref<Button> ReliveBtn;
  /// Free revivals left (default 3); counts down within one life of the scene.
  int ReliveChance = 3;
  /// Seconds of each of the two phases of the success animation (default 0: no animation).
  float AniTime = 0.f;
  /// Scale factor over the normalised phase time [0, 1).
  AnimationCurve SuccessAniCurve;

  /// instance = this; hides RelivePanel.
  void onCreate() override;

  /// The player died (a death zone): logs "玩家死亡", asks the host for "ShowADOnFinish", freezes
  /// the player (PlayerController::DontMove), writes "免费复活(" + ReliveChance + ")" or, with no
  /// chance left, "重新开始" on ReliveText, and shows RelivePanel. Honoured in every state.
  void Dead();
  /// The free-revive button: with chances left, uses one and calls Relive(); otherwise ReLoad().
  void ReliveWithoutAD();
  /// The video-revive button: hands Relive() to the rewarded-video flow; the panel stays open
  /// and ReliveChance is unchanged. A reward arriving after this manager is gone is dropped.
  void ReliveWithAD();
  /// Logs "玩家重生", hides RelivePanel and starts the respawn move (SaveScript::Load()).
  void Relive();
  /// Logs "重新加载场景：" + the active scene's name and loads that scene again by name.
  void ReLoad();
  /// The end of the finish chain: logs "游戏结束", freezes the player, plays "待机" on its
  /// animator, applies the progress rule (tutorial passed: unlock EnteredLevel + 1; otherwise
  /// mark the tutorial passed) and starts LevelSuccess(), whose first step runs at once.
  void LevelComplate();
  /// The success routine: shows SuccessObj with panel and text at scale 0, then scales the panel
  /// and, after asking the host for "ShowADOnAnyWhere", the text along SuccessAniCurve, one
  /// sample per physics step with a single-precision timer summed step by step.
  Routine LevelSuccess();
  /// Logs "返回主页", stores EnteredLevel 0 and loads build index 0.
  void Home();
  /// Logs "前往下一关", stores EnteredLevel + 1 and loads the build index read back from the store.
  void NextLevel();
  /// The pause button's extra handler: asks the host for "ShowADOnPause", logs "一些很诡异的事情".
  void Pause();
  /// The back key (the phone's back key, Escape on the desktop): does what pressing the pause
  /// button does (the scene's button whose click calls Pause on this manager), when the player
  /// could press it now: it is shown, interactable and nothing lies over its centre. Otherwise
  /// nothing (the pause or revive panel is open, the success screen is up, the level has no
  /// pause button). Scenes without a level manager (the home scene) leave the back key alone.
  void Back();
  /// Back() on the frame the back key goes down.
  void onFrame() override;
  /// The sensitivity slider: ClickEvent::instance's MoveSpeed = _value × 50 + 50 (in integers).
  void FlashValue(int _value);
  /// Asks the host for "CleanPackageData".
  void CleanPackageData();

  static void reflect(KindBuilder<LevelManager>& k);
};

/// Stores `level` as the entered level and loads the scene at that build index (read back from
/// the store). When no scene exists there, the engine logs its refusal and the current scene
/// stays; the entered level is then put back to what it was, so the progress rule keeps counting
/// from the level actually played. Used by NextLevel, Home and the level select.
bool enterLevelScene(World& world, int level);

}  // namespace jr
