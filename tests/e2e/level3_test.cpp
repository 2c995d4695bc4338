// A scripted headless playthrough of level 3 over the shipped assets: the pit, the crate the crane
// lays into the gap, the backwards belt, the lift, the sweeping arm, the last pit and the finish,
// without a death, from a fresh store and from one seeded as the level select leaves it (tutorial
// passed, level 3 entered).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/playthrough.h"
#include "support/test_world.h"

namespace jr::e2e {
namespace {

const std::filesystem::path kScript = std::filesystem::path(JR_E2E_DIR) / "level3.script";

struct ProgressCase {
  const char* name;
  bool passedTutorial;  // the store holds HasPassedTutorial = 1 and EnteredLevel = 3 before the run
  const char* level4;   // "Level_4" after the run; "absent" when the key must not be there
};

class Level3Playthrough : public ::testing::TestWithParam<ProgressCase> {};

std::string caseName(const ::testing::TestParamInfo<ProgressCase>& param) { return param.param.name; }

TEST_P(Level3Playthrough, RunsFromStartToFinish) {
  const ProgressCase& c = GetParam();
  test::TempDir data;
  Playthrough game(test::assetDir(), data.path());
  World& w = game.world();
  Store& store = w.store();
  if (c.passedTutorial) {
    store.setInt("HasPassedTutorial", 1);
    store.setInt("EnteredLevel", 3);
  }
  // The game time of the win, taken when its line is written.
  double wonAt = -1;
  w.log().setSink([&w, &wonAt](std::string_view line) {
    if (line == "游戏胜利" && wonAt < 0) wonAt = w.time().time();
  });
  ASSERT_EQ(game.run(kScript), "");
  const auto& log = game.log();

  // The route, in order: the crate picked up, the first and second checkpoints, the lift boarded
  // and left, the third checkpoint, the finish and the completion; never a death.
  const std::vector<std::string> route{"拾取到货物", "玩家进入记录点", "玩家进入记录点",
                                       "第一次踩上移动陷阱，创建定位坐标", "角色离开了移动陷阱，销毁定位坐标",
                                       "玩家进入记录点", "游戏胜利", "游戏结束"};
  auto at = log.begin();
  for (const std::string& line : route) {
    at = std::find(at, log.end(), line);
    ASSERT_NE(at, log.end()) << "missing in order: " << line;
    ++at;
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "玩家死亡"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "游戏胜利"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "游戏结束"), 1);

  // Finished within three minutes of game time, counted from launch (the level loads 0.5 s in).
  ASSERT_GE(wonAt, 0.0);
  EXPECT_LT(wonAt, 180.0);

  // The success screen of level 3 is showing.
  EXPECT_EQ(w.activeScene().name, "Level3");
  SceneObject* success = w.find("Success");
  ASSERT_NE(success, nullptr);
  EXPECT_TRUE(success->activeInHierarchy());
  SceneObject* fireworks = w.find("Finish/Fireworks");
  ASSERT_NE(fireworks, nullptr);
  EXPECT_TRUE(fireworks->activeSelf());

  // The progress: a first completion only passes the tutorial flag; after it, completing the
  // entered level 3 unlocks level 4. The entered level itself is left as it was.
  EXPECT_EQ(store.getInt("HasPassedTutorial", -1), 1) << c.name;
  EXPECT_EQ(store.getString("Level_4", "absent"), c.level4) << c.name;
  EXPECT_EQ(store.getInt("EnteredLevel", -1), c.passedTutorial ? 3 : -1) << c.name;
  for (const char* key : {"Level_1", "Level_2", "Level_3"}) EXPECT_FALSE(store.hasKey(key)) << c.name << " " << key;
}

INSTANTIATE_TEST_SUITE_P(Progress, Level3Playthrough,
                         ::testing::Values(ProgressCase{"FreshStore", false, "absent"},
                                           ProgressCase{"TutorialPassed", true, "UnLocked"}),
                         caseName);

}  // namespace
}  // namespace jr::e2e
