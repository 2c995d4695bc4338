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
#include "engine/component.h"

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
  /// Label of the free-revive button; Dead() writes the revivals left (or the restart) on it.
  Ref<Text> ReliveText;
  /// The free-revive button (its click is bound in the scene; nothing here reads it).
  Ref<Button> ReliveBtn;
  /// Free revivals left (default 3); counts down within one life of the scene.
  int ReliveChance = 3;
  /// Seconds of each of the two phases of the success animation (default 0: no animation).
  float AniTime = 0.f;
  /// Scale factor over the normalised phase time [0, 1).
  AnimationCurve SuccessAniCurve;

  /// Becomes `instance` (at creation, so every object of the level finds it from its onStart on)
  /// and hides the revive panel.
  void onCreate() override;

  /// The player died (called by a death zone): freezes the player and offers the revive panel,
  /// labelled with the free revivals left or, with none, the restart; asks the host for the death
  /// advertisement. Honoured in every state: a second death while the panel is up offers it again.
  void Dead();
  /// The free-revive button: with chances left, uses one and calls Relive(); otherwise ReLoad().
  void ReliveWithoutAD();
  /// The video-revive button: hands Relive() to the rewarded-video flow; the panel stays open
  /// and ReliveChance is unchanged. A reward arriving after this manager is gone is dropped.
  void ReliveWithAD();
  /// Hides the revive panel and puts the player back on the last respawn point
  /// (SaveScript::Load(): the move itself takes 0.2 s of game time).
  void Relive();
  /// Starts the level again: the active scene is loaded again by name.
  void ReLoad();
  /// The end of the finish chain: freezes the player in its idle state, applies the progress
  /// rule (tutorial passed: unlock EnteredLevel + 1; otherwise mark the tutorial passed) and
  /// starts LevelSuccess(), whose first step runs at once.
  void LevelComplate();
  /// The success animation: the panel, then the text, scaled from 0 along SuccessAniCurve over
  /// AniTime each, with the host's advertisement between the two. Sampled once per physics step
  /// with a single-precision timer summed step by step, so the last sample falls where a step
  /// lands (not exactly on AniTime).
  Routine LevelSuccess();
  /// Leaves for the home scene: enterLevelScene(0).
  void Home();
  /// Leaves for the next level: enterLevelScene(EnteredLevel + 1).
  void NextLevel();
  /// The pause button's extra handler: asks the host for the pause advertisement.
  void Pause();
  /// The back key (the phone's back key, Escape on the desktop): does what pressing the pause
  /// button does (the scene's button whose click calls Pause on this manager), when the player
  /// could press it now: it is shown, interactable and nothing lies over its centre. Otherwise
  /// nothing (the pause or revive panel is open, the success screen is up, the level has no
  /// pause button). Scenes without a level manager (the home scene) leave the back key alone.
  void Back();
  /// Back() on the frame the back key goes down.
  void onFrame() override;
  /// The sensitivity slider: the camera's turn speed (ClickEvent::instance's MoveSpeed) becomes
  /// _value × 50 + 50, computed in whole numbers.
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
