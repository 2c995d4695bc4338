// A hostile or broken host app: messages to unknown objects and methods, huge strings, invalid
// UTF-8, floods, and answers that arrive after their scene was unloaded. Each costs at most one
// clear log line; nothing crashes and the game plays on.

#include <gtest/gtest.h>

#include <string>

#include "host/qv_reward_manager.h"
#include "reliability/reliability_world.h"

namespace jr {
namespace {

using test::GameWorld;
using test::TempDir;

// A small game: the reward manager the host answers, and an object whose component counts frames
// (to see that the game plays on).
struct HostileHostTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<GameWorld> game;

  void SetUp() override {
    dir.write("scenes/a.json", R"({"objects": [
      {"name": "QV_RewardManager", "components": [{"kind": "QVRewardManager"}]},
      {"name": "LevelA", "components": [{"kind": "AudioSource"}]}]})");
    dir.write("scenes/b.json", R"({"objects": [{"name": "LevelB"}]})");
    dir.write("build.json", R"({"scenes": [{"name": "A", "file": "scenes/a.json"}, {"name": "B", "file": "scenes/b.json"}]})");
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    game = std::make_unique<GameWorld>(c);
    ASSERT_TRUE((*game)->loadScene(0));
    (*game)->frame(0.02f);
    ASSERT_NE((*game)->find("LevelA"), nullptr);
    (*game)->log().clearLines();
  }
  World& world() { return **game; }
  const std::vector<std::string>& lines() { return world().log().lines(); }
  // The game still runs frames and loads scenes after the hostile traffic.
  void expectPlaysOn() {
    const auto frames = world().time().frameCount();
    world().runFrames(3, 0.02f);
    EXPECT_EQ(world().time().frameCount(), frames + 3);
    ASSERT_TRUE(world().loadScene(1));
    world().frame(0.02f);
    EXPECT_NE(world().find("LevelB"), nullptr);
  }
};

struct Hostile {
  const char* label;
  HostMessage message;
  std::string line;  // the one log line expected
};

const std::string kMegabyte(1 << 20, 'x');
const std::string kInvalidUtf8 = std::string("Q\xC3\x28V\xFF\xFE\n\0end", 11);

TEST_F(HostileHostTest, EachHostileMessageCostsOneClearLine) {
  const Hostile cases[] = {
      {"unknown object", {"Nobody", "RewardCallBack", ""}, "Host message \"RewardCallBack\" ignored: no active object named \"Nobody\""},
      {"unknown method", {"QV_RewardManager", "Explode", "1"}, "Host message ignored: \"QV_RewardManager\" has no method \"Explode\""},
      {"1 MB object name", {kMegabyte, "RewardCallBack", ""},
       "Host message \"RewardCallBack\" ignored: no active object named \"" + std::string(80, 'x') + "... (1048576 bytes)\""},
      {"1 MB method name", {"QV_RewardManager", kMegabyte, ""},
       "Host message ignored: \"QV_RewardManager\" has no method \"" + std::string(80, 'x') + "... (1048576 bytes)\""},
      {"invalid UTF-8 and control bytes", {kInvalidUtf8, "方法", ""},
       "Host message \"方法\" ignored: no active object named \"Q\\xC3(V\\xFF\\xFE\\x0A\\x00end\""},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.label);
    world().log().clearLines();
    world().hostMessages().post(c.message);
    world().frame(0.02f);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], c.line);
    EXPECT_LE(lines()[0].size(), 400u);
  }
  expectPlaysOn();
}

TEST_F(HostileHostTest, AOneMegabyteStringReachesItsMethodWhole) {
  // A valid message with a huge value is delivered, not cut: the method decides what it means.
  bool rewarded = false;
  QVRewardManager::setPending([&] { rewarded = true; }, nullptr);
  world().hostMessages().post("QV_RewardManager", "RewardCallBack", kMegabyte);
  world().hostMessages().post("QV_RewardManager", "RewardCallBack", kInvalidUtf8);
  world().frame(0.02f);
  EXPECT_TRUE(rewarded);
  EXPECT_TRUE(lines().empty());
  expectPlaysOn();
}

TEST_F(HostileHostTest, AFloodOfAHundredThousandMessagesInOneFrameWritesOneLine) {
  constexpr int kFlood = 100000;
  int rewards = 0;
  QVRewardManager::setPending([&] { ++rewards; }, nullptr);
  for (int i = 0; i < kFlood; ++i) {
    switch (i % 4) {
      case 0: world().hostMessages().post("Ghost" + std::to_string(i), "RewardCallBack", ""); break;
      case 1: world().hostMessages().post("QV_RewardManager", "NoSuch" + std::to_string(i), "v"); break;
      case 2: world().hostMessages().post(kInvalidUtf8, kInvalidUtf8, kInvalidUtf8); break;
      default: world().hostMessages().post("QV_RewardManager", "RewardCallBack", ""); break;
    }
  }
  world().frame(0.02f);
  EXPECT_EQ(world().hostMessages().size(), 0u);
  EXPECT_EQ(rewards, 1) << "the pending reward runs once, the other answers find nothing pending";
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "Host message \"RewardCallBack\" ignored: no active object named \"Ghost0\" (and " +
                            std::to_string(kFlood / 4 * 3 - 1) + " more host messages ignored this frame)");
  // The next frame starts counting afresh.
  world().hostMessages().post("Nobody", "X", "");
  world().frame(0.02f);
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[1], "Host message \"X\" ignored: no active object named \"Nobody\"");
  expectPlaysOn();
}

TEST_F(HostileHostTest, AnAnswerAfterItsSceneWasUnloadedIsDroppedWithOneLine) {
  // The level asks for a video, then is left before the host answers.
  Component* requester = world().find("LevelA")->getComponents<Component>().front();
  bool rewarded = false;
  QVRewardManager::setPending([&] { rewarded = true; }, requester);
  ASSERT_TRUE(world().loadScene(1));
  world().frame(0.02f);
  ASSERT_EQ(world().find("LevelA"), nullptr);
  world().log().clearLines();
  // The manager was kept across the load, so it takes the answer; the requester is gone.
  world().hostMessages().post("QV_RewardManager", "RewardCallBack", "");
  // An answer to an object of the unloaded scene finds nobody.
  world().hostMessages().post("LevelA", "RewardCallBack", "");
  world().frame(0.02f);
  EXPECT_FALSE(rewarded);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Reward dropped: its requester was destroyed before the video ended",
                                               "Host message \"RewardCallBack\" ignored: no active object named \"LevelA\""}));
  world().runFrames(3, 0.02f);
  EXPECT_NE(world().find("LevelB"), nullptr);
}

}  // namespace
}  // namespace jr
