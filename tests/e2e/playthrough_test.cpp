// Whole-game headless playthroughs over the shipped assets: launch, the front canvas, level 1
// with a free and a video revival, level 2 with the ferry and the sweeping arm, home and the level
// select, the tutorial. Each run starts from a fresh store in a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "e2e/playthrough.h"
#include "engine/ui/button.h"
#include "support/test_world.h"

namespace jr::e2e {
namespace {

const std::filesystem::path kScript = std::filesystem::path(JR_E2E_DIR) / "playthrough.script";

/// The script cut at `seconds`: its events before that time and a quit then.
std::filesystem::path scriptUntil(const test::TempDir& dir, double seconds) {
  std::ifstream in(kScript);
  std::stringstream out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double t = 0;
    if (line.empty() || line[0] == '#' || !(fields >> t) || t < seconds) out << line << "\n";
  }
  out << seconds << " quit\n";
  return dir.write("cut.script", out.str());
}

/// Index of the first line equal to `line` at or after `from`; lines.size() when there is none.
size_t find(const std::vector<std::string>& lines, const std::string& line, size_t from = 0) {
  return static_cast<size_t>(std::find(lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                                       lines.end(), line) - lines.begin());
}

TEST(Playthrough, WholeGameFromAFreshStore) {
  test::TempDir data;
  Playthrough game(test::assetDir(), data.path());
  ASSERT_EQ(game.run(kScript), "");
  const auto& log = game.log();

  // The story, in order: two deaths in level 1 (free revive, then video revive through the
  // simulator), three finishes (level 1, level 2, the tutorial), next level and home between.
  const std::vector<std::string> story{
      "玩家死亡", "玩家重生", "玩家死亡", "host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")", "玩家重生",
      "游戏胜利", "游戏结束", "前往下一关", "游戏胜利", "游戏结束", "返回主页", "host: ShowADOnStart()",
      "玩家进入记录点", "游戏胜利", "游戏结束"};
  size_t at = 0;
  for (const std::string& line : story) {
    const size_t next = find(log, line, at);
    ASSERT_LT(next, log.size()) << "missing after line " << at << ": " << line;
    at = next + 1;
  }
  // Exactly two deaths in the whole run, one free revival used: the label says 2 are left.
  EXPECT_EQ(std::count(log.begin(), log.end(), "玩家死亡"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "游戏结束"), 3);

  // The stored progress: level 1's completion passed the tutorial flag, level 2's unlocked
  // level 3, the tutorial's (after going home, entered level 0) unlocked level 1 again.
  Store& store = game.world().store();
  EXPECT_EQ(store.getInt("HasPassedTutorial", -1), 1);
  EXPECT_EQ(store.getInt("EnteredLevel", -1), 0);
  EXPECT_EQ(store.getString("Level_1", "absent"), "UnLocked");
  EXPECT_EQ(store.getString("Level_2", "Locked"), "Locked");
  EXPECT_EQ(store.getString("Level_3", "absent"), "UnLocked");
  for (const char* key : {"音效_Slider", "灵敏度_Slider"}) EXPECT_EQ(store.getInt(key, -1), 3) << key;
  // The channel music player plays the game's one music track, switched on with its volume.
  EXPECT_EQ(store.getInt("BGM_TYPE", -1), 1);
  EXPECT_EQ(store.getInt("BGM_VOLUME_TYPE", -1), 6);

  // The scene at the end: the tutorial's success screen, its fireworks on and the on-screen
  // controls gone.
  World& w = game.world();
  EXPECT_EQ(w.activeScene().name, "Tutorial");
  SceneObject* success = w.find("Success");
  ASSERT_NE(success, nullptr);
  EXPECT_TRUE(success->activeInHierarchy());
  SceneObject* fireworks = w.find("Finish/Fireworks");
  ASSERT_NE(fireworks, nullptr);
  EXPECT_TRUE(fireworks->activeSelf());
  EXPECT_EQ(w.find("GameCanvas/Joystick"), nullptr) << "the joystick still shows over the success screen";
  EXPECT_EQ(w.find("GameCanvas/JumpButton"), nullptr) << "the jump button still shows over the success screen";
  // The front canvas survived every load.
  ASSERT_NE(w.find("QV_Canvas"), nullptr);
}

TEST(Playthrough, LevelSelectShowsTheUnlockedLevels) {
  test::TempDir data;
  Playthrough game(test::assetDir(), data.path());
  // Stop while the level select is open, after level 2 and the return home.
  ASSERT_EQ(game.run(scriptUntil(data, 89.5)), "");
  World& w = game.world();
  EXPECT_EQ(w.activeScene().name, "Home");
  struct Case {
    const char* entry;
    bool unlocked;
  };
  for (const Case& c : {Case{"L1", true}, Case{"L2", false}, Case{"L3", true}}) {
    const std::string at = std::string("HomeCanvas/Select/") + c.entry;
    SceneObject* button = w.find(at);
    ASSERT_NE(button, nullptr) << at;
    EXPECT_EQ(button->getComponent<Button>()->interactable(), c.unlocked) << at;
    SceneObject* num = w.find(at + "/Num");
    SceneObject* lock = w.find(at + "/Lock");
    EXPECT_EQ(num != nullptr && num->activeSelf(), c.unlocked) << at;
    EXPECT_EQ(lock != nullptr && lock->activeSelf(), !c.unlocked) << at;
  }
}

TEST(Playthrough, SameScriptSeedAndStoreGiveTheSameLog) {
  std::vector<std::string> first, second;
  {
    test::TempDir data;
    Playthrough game(test::assetDir(), data.path(), 7);
    ASSERT_EQ(game.run(kScript), "");
    first = game.log();
  }
  {
    test::TempDir data;
    Playthrough game(test::assetDir(), data.path(), 7);
    ASSERT_EQ(game.run(kScript), "");
    second = game.log();
  }
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
}

}  // namespace
}  // namespace jr::e2e
