// A headless run of the launch flow on the test scenes of this folder, driven through the input
// state like a player: the home panel, the start button, the loading panel held for the minimum
// loading time, "进入游戏" with the channel advertisements; then the timed health reminder and a
// tip with a callback, each through OK and continue, the callback arriving 0.1 s of game time
// after continuing.

#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/json.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "panels/qv_canvas_controller.h"
#include "panels/qv_pause_panel_manager.h"
#include "panels_fixture.h"

namespace jr {
namespace {

using Strings = std::vector<std::string>;
constexpr float kFrame = 1.f / 60.f;

struct LaunchFlowTest : test::PanelsTest {
  test::TempDir dir;
  LaunchFlowTest() {
    const auto scenes = test::assetDir().parent_path() / "tests" / "panels" / "scenes";
    std::filesystem::copy(scenes, dir.path(), std::filesystem::copy_options::recursive);
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    makeWorld(c);
  }
  Input& input() { return world().system<Input>(); }
  /// A press and a release of the pointer on the middle of the element, one frame each.
  void click(SceneObject& element) {
    input().movePointer(ui().screenRect(*element.rect()).center());
    input().setMouseButton(0, true);
    world().frame(kFrame);
    input().setMouseButton(0, false);
    world().frame(kFrame);
  }
  /// The object at `path` below an active root, inactive ones included.
  SceneObject& at(const std::string& root, const std::string& path) {
    SceneObject* r = world().find(root);
    EXPECT_NE(r, nullptr) << root;
    return r->transform().find(path)->object();
  }
  bool shown(const std::string& root, const std::string& path) { return at(root, path).activeInHierarchy(); }
  float scale() { return world().time().timeScale(); }
  /// Frames until `done` holds (at most `seconds` of real time); false if it never did.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    const double end = world().time().unscaledTime() + seconds;
    while (!done()) {
      if (world().time().unscaledTime() > end) return false;
      world().frame(kFrame);
    }
    return true;
  }
};

TEST_F(LaunchFlowTest, FromTheHomePanelIntoTheLevelAndThroughTheTips) {
  ASSERT_TRUE(world().loadScene(0));
  world().frame(kFrame);

  // Home panel with its start button.
  EXPECT_TRUE(shown("QV_Canvas", "HomePanel"));
  EXPECT_FALSE(shown("QV_Canvas", "LoadingPanel"));
  EXPECT_FALSE(shown("QV_Canvas", "PausePanel"));
  EXPECT_FALSE(shown("QV_PausePanelManager", "TipPanel"));

  // Start: the loading panel, the level loads, and the panel is held with time frozen.
  click(at("QV_Canvas", "HomePanel/StartButton"));
  EXPECT_FALSE(shown("QV_Canvas", "HomePanel"));
  EXPECT_TRUE(shown("QV_Canvas", "LoadingPanel"));
  ASSERT_TRUE(runUntil([&] { return world().find("LevelRoot") != nullptr; }, 1));
  world().frame(kFrame);
  EXPECT_EQ(scale(), 0.f);
  const double holdStart = world().time().unscaledTime();
  EXPECT_TRUE(hostCalls().empty());
  ASSERT_TRUE(runUntil([&] { return shown("QV_Canvas", "PausePanel"); }, 3));
  EXPECT_NEAR(world().time().unscaledTime() - holdStart, 2.0, 0.15);  // the 2 s minimum, less the load's frames
  EXPECT_FALSE(shown("QV_Canvas", "LoadingPanel"));
  EXPECT_EQ(scale(), 1.f);
  EXPECT_EQ(at("QV_Canvas", "PausePanel/Info").getComponent<Text>()->text(), "进入游戏");
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO"}));
  click(at("QV_Canvas", "PausePanel/CloseButton"));
  EXPECT_FALSE(shown("QV_Canvas", "PausePanel"));

  // The health reminder, 45 s of game time after start-up, through OK and continue.
  QV_PausePanelManager& manager = *QV_PausePanelManager::instance;
  ASSERT_TRUE(runUntil([&] { return shown("QV_PausePanelManager", "TipPanel"); }, 50));
  EXPECT_NEAR(world().time().time(), 45, 0.1);
  EXPECT_EQ(manager.TipPanelText->text(), "健康游戏提醒：请合理安排游戏时间。");
  host->clear();
  click(at("QV_PausePanelManager", "TipPanel/Button"));
  EXPECT_FALSE(shown("QV_PausePanelManager", "TipPanel"));
  EXPECT_TRUE(shown("QV_PausePanelManager", "QV_PausePanel"));
  EXPECT_EQ(scale(), 0.f);
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO"}));
  click(at("QV_PausePanelManager", "QV_PausePanel/Button"));  // locked for two real seconds
  EXPECT_TRUE(shown("QV_PausePanelManager", "QV_PausePanel"));
  run(2.0, kFrame);
  click(at("QV_PausePanelManager", "QV_PausePanel/Button"));
  EXPECT_FALSE(shown("QV_PausePanelManager", "QV_PausePanel"));
  EXPECT_EQ(scale(), 1.f);

  // A tip with a callback on the level's chest: OK, continue, the callback 0.1 s later.
  SceneObject& chest = *world().find("LevelRoot/Chest");
  auto& probe = *chest.getComponent<test::CallbackProbe>();
  manager.ShowTip(chest, "Reward", "100", "领取奖励");
  EXPECT_EQ(chest.name(), "Chest_PZQV");
  click(at("QV_PausePanelManager", "TipPanel/Button"));
  run(2.1, kFrame);
  click(at("QV_PausePanelManager", "QV_PausePanel/Button"));
  ASSERT_FALSE(shown("QV_PausePanelManager", "QV_PausePanel"));
  const double continuedAt = world().time().time();  // the release was this frame's
  EXPECT_TRUE(probe.calls.empty());
  ASSERT_TRUE(runUntil([&] { return !probe.calls.empty(); }, 1));
  EXPECT_NEAR(world().time().time() - continuedAt, 0.1, kFrame);
  EXPECT_EQ(probe.calls, Strings{"Reward 100"});
  EXPECT_EQ(chest.name(), "Chest");
  EXPECT_EQ(lines().back(), "CallBack：Reward100Chest");
  EXPECT_EQ(world().log().count("CallBack"), 1);
}

TEST_F(LaunchFlowTest, TheTestScenesPanelManagerIsWhatItsSetUpBuilds) {
  SceneObject& o = world().createObject("Panels");
  auto* manager = o.addComponent<QV_PausePanelManager>();
  manager->Reset();
  manager->定时提示 = true;
  const Json built = world().saveObjects({&o})["objects"][0];
  const Json scene = World::readJson(dir.path() / "home.json", "home.json");
  const Json* stored = nullptr;
  for (const Json& obj : scene["objects"]) {
    if (obj["name"] == "QV_PausePanelManager") stored = &obj;
  }
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(*stored, built) << "regenerate the manager in tests/panels/scenes/home.json";
}

}  // namespace
}  // namespace jr
