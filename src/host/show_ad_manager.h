#pragma once
// ShowADManager, the advertisement button registry: turns every press of every UI button, and
// every change of every UI toggle, into an advertisement decision without any control knowing
// about advertisements.
//
// On each new scene the registry finds every button and toggle of the loaded scenes (active or
// not) and adds a listener that reports the control's object name, read at the moment of the
// press, to ClickEvent. ClickEvent first applies the key-chord edits (a designer testing on a
// desktop holds two keys while pressing a control to file its name under a category, or T+D to
// take it out of every list), then looks the name up in the advertisement button list
// (ad_list.h) and makes the requests of its categories. A name in none of the quiet categories
// (游戏操作的按钮, 激励广告的按钮, 不接广告的按钮) also asks for "ShowADOnAnyWhere", so by default every
// control asks the host for an advertisement.
//
// The registry lives on the object "QV_ADManager" beside QVADManager and keeps that object
// across scene loads. A control on an object that is itself kept across loads is found again by
// every scan; it keeps the one listener it got the first time (the registry remembers which
// controls carry its listener), so it reports each press once.
//
// Chord edits change the loaded list in memory for the rest of the run; nothing writes them back.
// Everything runs on the main thread: listeners when the UI delivers a press, the re-checks and
// late scans from the world's delayed calls (scaled game time: they wait while the time scale is 0).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "host/ad_list.h"

namespace jr {

class World;

class ShowADManager : public Component {
 public:
  /// The scene whose activation caused the last scan; no scene (id 0) at first.
  Scene _thisScene;
  /// The buttons of the loaded scenes found by the last scan (and the late scans since), in order.
  std::vector<Ref<Button>> _allButton;
  /// The toggles found likewise.
  std::vector<Ref<Toggle>> _allToggle;

  /// The advertisement button list, loaded by the first registry; empty before, or when the
  /// asset is missing or refused (then every press does nothing).
  static std::optional<ADList> _ADList;
  /// The surviving registry; reads empty once its object was destroyed.
  static Ref<ShowADManager> _instance;
  /// Read-only view of _instance (nullptr when there is none).
  static ShowADManager* ShowADOnAnyWhereInstance() { return _instance.get(); }
  /// Where the decision texts go (ShowClickTipe); none by default. Tools and tests observe the
  /// registry's decisions through it.
  static std::function<void(const std::string&)> clickTipeObserver;
  /// Clears the statics (tests).
  static void resetStatics();

  /// A second registry removes its object (with the QVADManager on it) at the end of the frame.
  /// The first becomes _instance, loads _ADList from "btnManager" (a refused file is logged), keeps
  /// its object across loads and runs the new-scene check.
  void onCreate() override;
  /// After each scene load: the new-scene check (the build index is not used).
  void onSceneLoaded(int buildIndex) override;
  /// Attach-time set-up: makes the object the registry object "QV_ADManager" at the origin, with
  /// a QVADManager beside it (added and set up when missing), and says so in the log.
  void Reset() override;

  /// New-scene check: nothing when _thisScene is the active scene; a scan when the active scene
  /// has finished loading; otherwise the same check again 0.5 s later (game time).
  void isNewScene();
  /// Scan: the lists start again from the controls of every loaded scene, in the engine's order
  /// of objects, and the active scene becomes _thisScene. Each control gets the registry's
  /// listener once (see the header comment); toggles report switching on and off alike.
  void CreateListener();
  /// Late scan: like the scan without clearing anything, for controls that are not yet in the
  /// lists (created since the last scan).
  void RefreshBtnList_Con();

  /// A press of the control named `btn_name`: the ten chord edits (A+N, A+O, A+V, T+N, T+I,
  /// T+P, T+V, H+D, T+C add; T+D removes), then the dispatch on the lists as they are then.
  static void ClickEvent(World& world, const std::string& btn_name);
  /// Whether the list of `ad_type` holds `btn_name`; a hit is told to ShowClickTipe, naming the
  /// control and the category.
  static bool checkButton(ADType ad_type, const std::string& btn_name);
  /// The same, and on a hit runs `ADMethpd` (when given) after telling it.
  static bool checkButton(ADType ad_type, const std::string& btn_name, const std::function<void()>& ADMethpd);
  /// A chord edit: while both keys are held, files `btn_name` under `adType` (once; told to
  /// ShowClickTipe).
  static void AdAddBtn(World& world, Key key_1, Key key_2, ADType adType, const std::string& btn_name);
  /// The removing chord: while both keys are held, takes `btn_name` out of every list holding it
  /// (each removal told to ShowClickTipe).
  static void AdRemoveBtn(World& world, Key key_1, Key key_2, const std::string& btn_name);
  /// The update-list category's action: a late scan on _instance 1.0 s of game time later, for
  /// the controls made since the last scan; logged, also when there is no registry to scan.
  static void RefreshBtnList(World& world);
  /// Receives the registry's decision texts; shows nothing (passes them to clickTipeObserver).
  static void ShowClickTipe(const std::string& info);
  /// Does nothing.
  static void doNothing() {}

  static void reflect(KindBuilder<ShowADManager>& k);

 private:
  // Adds the object's button and toggle to the lists when `onlyNew` is false or they are not in
  // them yet, and hooks the ones without the registry's listener.
  void collect(SceneObject& object, bool onlyNew);

  // Controls that carry this registry's listener (kept-across-loads ones stay here from scan to
  // scan). Keyed by address; an entry whose Ref has emptied belongs to a destroyed control.
  std::unordered_map<const Button*, Ref<Button>> hookedButtons_;
  std::unordered_map<const Toggle*, Ref<Toggle>> hookedToggles_;
};

}  // namespace jr
