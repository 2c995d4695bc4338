// The reset of the game's process-wide statics: every folder's singletons, flags, records and
// static events start again from their process-start values, with no list of them to keep.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/world.h"
#include "flow/level_manager.h"
#include "game/game_kinds.h"
#include "game/game_statics.h"
#include "host/qv_reward_manager.h"
#include "host/show_ad_manager.h"
#include "level/terminal_script.h"
#include "panels/bad_word_test.h"
#include "panels/play_video_icon.h"
#include "panels/qv_canvas_controller.h"
#include "panels/qv_pause_panel_manager.h"
#include "player/camera_controller.h"
#include "player/click_event.h"
#include "player/player_controller.h"
#include "player/save_script.h"
#include "settings/bgm_manager.h"
#include "settings/qv_bgm_manager.h"
#include "support/test_world.h"

namespace jr {
namespace {

// Puts a component on a new object of its own. Creating the component is enough to set the class's
// static `instance`, so the test drops the returned pointer.
template <class T>
void addOn(World& world, const std::string& name) {
  world.createObject(name).addComponent<T>();
}

TEST(GameStatics, ResetGameStaticsPutsEveryFoldersStaticsBack) {
  // Other tests in the same process may have left values behind. Starting from a reset makes sure
  // that what is found set later was set by this test.
  resetGameStatics();
  test::TestWorld tw;
  registerGameKinds(tw.registry);
  installPresentationSystems(*tw);
  World& w = *tw;
  // Singletons set at creation, on live objects (so only the reset can empty them).
  addOn<PlayerController>(w, "Player");
  addOn<CameraController>(w, "Rig");
  addOn<ClickEvent>(w, "Joystick");
  addOn<LevelManager>(w, "LevelManager");
  addOn<BGMManager>(w, "Music");
  addOn<BadWordTest>(w, "BadWordTestManager");
  // Flags, records and static events.
  const int owner = 0;
  // Every value here differs from its process-start value, or the table below could not see it.
  // The address of `owner` is passed as the subscriber, and the second reset drops these
  // subscriptions while `owner` still exists.
  PlayerController::DontMove = true;
  SaveScript::SavePoint = {1, 2, 3};
  TerminalScript::LevelComplate.subscribe(&owner, [] {});
  QV_BgmManager::BGM_ON.subscribe(&owner, [] {});
  QVRewardManager::rewardAction = [] {};
  ShowADManager::clickTipeObserver = [](const std::string&) {};
  QV_CanvasController::ALL_QV_Panel_Close.subscribe(&owner, [] {});
  QV_PausePanelManager::MethodName = "Reward";
  PlayVideoIcon::ShowPlayerVideoIcon.subscribe(&owner, [](bool) {});

  // Each entry pairs a printable name with a check that is true while the static differs from its
  // start value: an instance or function is set, an event has a subscriber, a string is not empty,
  // the save point is not zero. A new static is covered by this test once it is set above and has
  // an entry here.
  const std::vector<std::pair<const char*, std::function<bool()>>> kept{
      {"PlayerController::instance", [] { return bool(PlayerController::instance); }},
      {"PlayerController::DontMove", [] { return PlayerController::DontMove; }},
      {"CameraController::instance", [] { return bool(CameraController::instance); }},
      {"ClickEvent::instance", [] { return bool(ClickEvent::instance); }},
      {"SaveScript::SavePoint", [] { return SaveScript::SavePoint != Vector3::zero(); }},
      {"TerminalScript::LevelComplate", [] { return !TerminalScript::LevelComplate.empty(); }},
      {"LevelManager::instance", [] { return bool(LevelManager::instance); }},
      {"BGMManager::instance", [] { return bool(BGMManager::instance); }},
      {"QV_BgmManager::BGM_ON", [] { return !QV_BgmManager::BGM_ON.empty(); }},
      {"QVRewardManager::rewardAction", [] { return bool(QVRewardManager::rewardAction); }},
      {"ShowADManager::clickTipeObserver", [] { return bool(ShowADManager::clickTipeObserver); }},
      {"QV_CanvasController::ALL_QV_Panel_Close", [] { return !QV_CanvasController::ALL_QV_Panel_Close.empty(); }},
      {"QV_PausePanelManager::MethodName", [] { return !QV_PausePanelManager::MethodName.empty(); }},
      {"PlayVideoIcon::ShowPlayerVideoIcon", [] { return !PlayVideoIcon::ShowPlayerVideoIcon.empty(); }},
      {"BadWordTest::instance", [] { return bool(BadWordTest::instance); }},
  };
  // Guards against an empty proof: an entry that was not set would pass the check after the reset
  // without showing anything.
  for (const auto& [name, isSet] : kept) ASSERT_TRUE(isSet()) << name << " was not set up";

  // The world and its objects are still alive here, so an instance cannot have become empty
  // through their destruction.
  resetGameStatics();
  // EXPECT instead of ASSERT lets one run name all the statics that kept their value.
  for (const auto& [name, isSet] : kept) EXPECT_FALSE(isSet()) << name << " kept its value";
}

}  // namespace
}  // namespace jr
