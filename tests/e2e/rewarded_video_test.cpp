// A headless run with the host simulator: a button whose handler asks for a rewarded video, the
// simulated host playing it and answering, the reward running once (or, with rewards off, never).
// The run is driven like the headless program: build list, host configuration file, input script.

#include "engine/input.h"
#include "engine/script.h"
#include "engine/ui/button.h"
#include "host/host_fixture.h"
#include "host/qv_ad_manager.h"
#include "host/qv_reward_manager.h"
#include "host/simulated_host.h"

namespace jr {
namespace {

/// The button's handler: asks for a video and counts the rewards it is given.
class VideoRewardProbe : public Component {
 public:
  int rewards = 0;
  double askedAt = -1, rewardedAt = -1;  // real seconds
  void WatchVideo() {
    askedAt = world().time().unscaledTime();
    QVADManager::setShowVideo(world(), *this, [this] {
      ++rewards;
      rewardedAt = world().time().unscaledTime();
      log().write("reward granted");
    });
  }
  static void reflect(KindBuilder<VideoRewardProbe>& k) { k.method("WatchVideo", &VideoRewardProbe::WatchVideo); }
};

const char* const kScene = R"({"objects": [
  {"name": "QV_ADManager", "components": [{"kind": "ShowADManager"}, {"kind": "QVADManager"}]},
  {"name": "Revive", "components": [{"kind": "VideoRewardProbe"}]},
  {"name": "Canvas", "rect": {}, "components": [{"kind": "Canvas"}], "children": [
    {"name": "WatchVideo", "rect": {"sizeDelta": [300, 120]}, "components": [{"kind": "Image"},
      {"kind": "Button", "fields": {"onClick": [{"target": "Revive", "kind": "VideoRewardProbe", "method": "WatchVideo"}]}}]}]}
]})";

// Presses the button in the middle of the 1280 x 720 screen, then lets the video play out.
const char* const kScript = R"(# watch the video once
0.5   pointer down 640 360
0.55  pointer up 640 360
4     quit
)";

struct RunResult {
  std::vector<std::string> log;
  int rewards = -1;
  double videoSeconds = -1;  // from the press to the reward
  std::vector<std::string> objects;
};

struct VideoRunTest : test::HostFixture {
  RunResult run(bool rewards) {
    resetHostStatics();
    test::TempDir assets;
    assets.write("build.json", R"({"scenes": [{"name": "VideoTest", "file": "scenes/video_test.json"}]})");
    assets.write("scenes/video_test.json", kScene);
    assets.write("resources/btnManager.json", R"({"按钮列表": [
        {"m_adType": 0}, {"m_adType": 1}, {"m_adType": 2}, {"m_adType": 3}, {"m_adType": 4}, {"m_adType": 5},
        {"m_adType": 6, "按钮列表": ["WatchVideo"]}, {"m_adType": 7}, {"m_adType": 8}]})");
    const auto hostFile = assets.write(
        "host.json", std::string(R"({"methods": {"ShowVideo": 3, "ShowADOnAnyWhere": 0}, "video": {"seconds": 1.5, "rewards": )") +
                         (rewards ? "true" : "false") + "}}");
    start(configWithAssets(assets.path()));
    registry().add<VideoRewardProbe>("VideoRewardProbe");

    EXPECT_TRUE(installSimulatedHost(world(), hostFile));
    bool quit = false;
    ScriptCommands commands;
    commands.addEngineCommands(quit);
    addInputCommands(commands);
    ScriptParseResult parsed = parseScript(kScript, "video.script", commands);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    ScriptPlayer player(commands, std::move(parsed.events));
    EXPECT_TRUE(world().loadScene(0));
    for (int i = 0; i < 10000 && !quit; ++i) {
      player.applyDue(world(), world().time().unscaledTime());
      if (!quit) frame();
    }
    RunResult r;
    const std::string hostLine = "Host simulator: " + hostFile.string();
    for (const std::string& l : world().log().lines()) {
      if (l != hostLine) r.log.push_back(l);
    }
    const VideoRewardProbe* probe = world().findAll<VideoRewardProbe>().front();
    r.rewards = probe->rewards;
    if (probe->rewardedAt >= 0) r.videoSeconds = probe->rewardedAt - probe->askedAt;
    for (SceneObject* o : world().allObjects()) r.objects.push_back(o->name());
    return r;
  }
};

TEST_F(VideoRunTest, TheSimulatedVideoRewardsOnceAndWithRewardsOffNothingElseChanges) {
  const RunResult on = run(true);
  EXPECT_EQ(on.rewards, 1);
  // The answer is posted at the end of the frame in which the 1.5 s are over and delivered at the
  // start of the next one.
  EXPECT_GE(on.videoSeconds, 1.5);
  EXPECT_LE(on.videoSeconds, 1.5 + 2.5 / 60);
  EXPECT_EQ(on.log, (std::vector<std::string>{
                        "激励管理器已就绪",
                        "host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")",
                        "host: answer QV_RewardManager.RewardCallBack(\"\")",
                        "reward granted",
                    }));

  const RunResult off = run(false);
  EXPECT_EQ(off.rewards, 0);
  std::vector<std::string> expected = on.log;
  expected.erase(expected.begin() + 2, expected.end());
  expected.push_back("host: video closed without a reward");
  EXPECT_EQ(off.log, expected);
  EXPECT_EQ(off.objects, on.objects);
  EXPECT_TRUE(QVRewardManager::rewardAction);  // still pending: the game is never told
}

}  // namespace
}  // namespace jr
