// The desktop host simulator: its configuration, the calls it logs, the answers it sends back.

#include <fstream>
#include <sstream>

#include "engine/load_context.h"
#include "engine/script.h"
#include "host/qv_ad_manager.h"
#include "host/qv_reward_manager.h"
#include "host/simulated_host.h"
#include "host_fixture.h"

namespace jr {
namespace {

/// Receives the answers of the three-string set-up calls.
class AnswerProbe : public Component {
 public:
  std::vector<std::string> got;
  void setEmail(std::string v) { got.push_back("setEmail " + v); }
  void setMoreGame(std::string v) { got.push_back("setMoreGame " + v); }
  static void reflect(KindBuilder<AnswerProbe>& k) {
    // Registering the methods lets host messages reach them by name. setPolicy is left out, so a
    // message for it would be logged as ignored, which the test of the set-up calls relies on.
    k.method("setEmail", &AnswerProbe::setEmail).method("setMoreGame", &AnswerProbe::setMoreGame);
  }
};

SimulatedHostConfig parse(const std::string& text) { return SimulatedHostConfig::parse(text, "host.json"); }

struct SimulatedHostTest : test::HostFixture {
  SimulatedHostTest() { registry().add<AnswerProbe>("AnswerProbe"); }
  // The world takes ownership of the host, so the returned reference is valid only as long as the
  // world keeps this host.
  SimulatedHost& simulator(const std::string& text) {
    auto h = std::make_unique<SimulatedHost>(world(), parse(text));
    SimulatedHost& ref = *h;
    world().setHost(std::move(h));
    return ref;
  }
};

TEST(SimulatedHostConfig, TheShippedFileHasEveryHostMethodWithItsStrings) {
  const SimulatedHostConfig c = SimulatedHostConfig::load(test::assetDir() / "host.json");
  const std::set<std::pair<std::string, int>> expected = {
      {"ShowADOnStart", 0}, {"ShowADOnFinish", 0},  {"ShowADOnPause", 0},   {"ShowADOnBack", 0},     {"ShowADOnPlay", 0},
      {"ShowADOnAnyWhere", 0}, {"ShowOPPO", 0},     {"ShowVIVO", 0},        {"ShowTestNative", 0},   {"ShowTestChaPing", 0},
      {"ShowTestTable", 0}, {"ShowOV", 0},          {"CleanPackageData", 0}, {"ShowADOnSetting", 0}, {"KestuExit", 0},
      {"Show233", 0},       {"ShowSanXing", 0},     {"ShowVideo", 3},       {"SetEmail", 3},         {"SetMoreGame", 3},
      {"SetPolicy", 3},     {"MoreGame", 0},        {"Policy", 0}};
  // Each pair is a method name and its number of strings. The sets must be equal, so a method
  // added to host.json or dropped from it has to be changed here as well.
  EXPECT_EQ(c.methods, expected);
  EXPECT_TRUE(c.email && c.moreGame && c.policy);
  EXPECT_TRUE(c.videoRewards);
  EXPECT_GT(c.videoSeconds, 0.f);
}

TEST(SimulatedHostConfig, ReadsEveryKey) {
  const auto c = parse(R"({"methods": {"A": 0, "B": [0, 3]}, "email": "-1", "moreGame": null, "policy": "1",
                           "video": {"seconds": 0.5, "rewards": false}, "answerDelay": 0.25,
                           "interstitials": {"minInterval": 45, "afterLevelStart": 3, "gameplayCalls": ["ShowADOnBack"],
                                             "everyCall": true}})");
  EXPECT_FLOAT_EQ(c.interstitials.minInterval, 45);
  EXPECT_FLOAT_EQ(c.interstitials.afterLevelStart, 3);
  EXPECT_EQ(c.interstitials.gameplayCalls, std::set<std::string>{"ShowADOnBack"});
  EXPECT_TRUE(c.interstitials.everyCall);
  // A number gives one signature and an array one for each entry: B with [0, 3] becomes two pairs,
  // a call without strings and one with three.
  EXPECT_EQ(c.methods, (std::set<std::pair<std::string, int>>{{"A", 0}, {"B", 0}, {"B", 3}}));
  EXPECT_EQ(c.email, "-1");
  EXPECT_FALSE(c.moreGame);
  EXPECT_EQ(c.policy, "1");
  EXPECT_FLOAT_EQ(c.videoSeconds, 0.5f);
  EXPECT_FALSE(c.videoRewards);
  EXPECT_FLOAT_EQ(c.answerDelay, 0.25f);
}

TEST(SimulatedHostConfig, MalformedFilesAreRefusedNamingTheLocation) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"methods\": {}", "host.json: line 1, column 15: syntax error"},
      {"[]", "host.json: /: expected an object, got an array"},
      {"{}", "host.json: /: missing \"methods\""},
      {R"({"methods": []})", "host.json: /methods: expected an object of method names, got an array"},
      {R"({"methods": {"ShowVideo": 4}})", "host.json: /methods/ShowVideo: expected a number of strings from 0 to 3"},
      {R"({"methods": {"ShowVideo": [0, "3"]}})", "host.json: /methods/ShowVideo/1: expected a number of strings from 0 to 3"},
      {R"({"methods": {}, "email": 12})", "host.json: /email: expected the answer string or null, got a number"},
      {R"({"methods": {}, "video": {"seconds": -1}})", "host.json: /video/seconds: expected seconds of at least 0"},
      {R"({"methods": {}, "video": {"length": 1}})", "host.json: /video/length: unknown key (known: seconds, rewards)"},
      {R"({"methods": {}, "video": {"rewards": "yes"}})", "host.json: /video/rewards: expected true or false, got a string"},
      {R"({"methods": {}, "answerDelay": "1"})", "host.json: /answerDelay: expected seconds (a number), got a string"},
      {R"({"methods": {}, "delay": 1})", "host.json: /delay: unknown key"},
      {R"({"methods": {}, "interstitials": true})", "host.json: /interstitials: expected an object, got true or false"},
      {R"({"methods": {}, "interstitials": {"minInterval": -5}})", "host.json: /interstitials/minInterval: expected seconds of at least 0"},
      {R"({"methods": {}, "interstitials": {"afterLevelStart": "10"}})",
       "host.json: /interstitials/afterLevelStart: expected seconds (a number), got a string"},
      {R"({"methods": {}, "interstitials": {"gameplayCalls": "ShowADOnBack"}})",
       "host.json: /interstitials/gameplayCalls: expected an array of method names, got a string"},
      {R"({"methods": {}, "interstitials": {"gameplayCalls": ["ShowADOnBack", 3]}})",
       "host.json: /interstitials/gameplayCalls/1: expected a method name, got a number"},
      {R"({"methods": {}, "interstitials": {"everyCall": 1}})", "host.json: /interstitials/everyCall: expected true or false, got a number"},
      {R"({"methods": {}, "interstitials": {"interval": 30}})",
       "host.json: /interstitials/interval: unknown key (known: minInterval, afterLevelStart, gameplayCalls, everyCall)"},
  };
  for (auto [text, error] : cases) {
    SCOPED_TRACE(text);
    try {
      parse(text);
      ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
      // Compares only the start of the message, so the wording that follows may vary. The first
      // text ends after 14 characters, hence the error at column 15.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(error).size()), error) << e.what();
    }
  }
}

TEST_F(SimulatedHostTest, LogsEveryCallAndFailsMissingMethodsLikeARealHost) {
  SimulatedHost& host = simulator(R"({"methods": {"ShowADOnPause": 0, "ShowVideo": 3}})");
  QVADManager::ShowADOnPause(world());
  QVADManager::ShowADOnSetting(world());
  // Two strings are passed and the configuration lists ShowVideo with three, so the call fails: a
  // method is matched by its name and its number of strings together.
  QVADManager::ShowAD(world(), "ShowVideo", "Obj", "Say \"hi\"");
  // A failed call gives two lines, first the host's and then the game's own, which also appears
  // when there is no host. Quotes inside an argument are logged with a backslash.
  EXPECT_EQ(newLines(), (std::vector<std::string>{
                            "host: ShowADOnPause()",
                            "host: ShowADOnSetting() - no such method",
                            "接口：ShowADOnSetting()没有实现",
                            "host: ShowVideo(\"Obj\", \"Say \\\"hi\\\"\") - no such method",
                            "接口：ShowVideo(String GameObjectName,String Method)没有实现",
                        }));
  // Failed calls must give back their references just as successful ones do, or the count would
  // stay above 0.
  EXPECT_EQ(host.liveRefs(), 0);
}

// A call at `at` real seconds (since the host was made), and whether it puts a card up.
struct CardCase {
  // Times must not go down from row to row, since the test runs the world for the difference.
  double at;
  const char* method;  // "load" starts a new scene instead
  bool card;
};

// Uses the default pacing. After the card at 11 s, ShowADOnFinish is refused at 40 s, 29 s later,
// and shown at 41 s, 30 s later. At 72 s the last card is 31 s old and the level 27 s, so
// ShowADOnPause is shown, while ShowADOnBack at the same moment is refused as a gameplay call.
TEST_F(SimulatedHostTest, InterstitialsArePacedAsAChannelsHostAppPacesThem) {
  SimulatedHost& host = simulator(R"({"methods": {"ShowADOnPause": 0, "ShowADOnBack": 0, "ShowADOnPlay": 0,
      "ShowADOnFinish": 0, "ShowOPPO": 0, "ShowVIVO": 0, "ShowVideo": 3, "MoreGame": 0}})");
  std::vector<std::string> cards;
  // Runs for each call that gets a card, including one that joins a card already up in the same
  // frame. So ShowOPPO at 11 s is in the list too, and the host's counter goes up for it.
  host.onInterstitial = [&cards](const std::string& m) { cards.push_back(m); };
  const CardCase cases[] = {
      {1, "ShowADOnPause", false},    // the first seconds of a level
      {11, "ShowADOnBack", false},    // a jump: gameplay input
      {11, "ShowADOnPlay", false},    // the jump button (a game-operation button)
      {11, "ShowADOnPause", true},
      {11, "ShowOPPO", true},         // the same frame: on the same card
      {11.5, "ShowVIVO", false},      // too soon after the last card
      {12, "ShowVideo", false},       // a video is a screen of its own
      {12, "MoreGame", false},
      {12, "ShowADOnSetting", false}, // no such method: no call, no card
      {40, "ShowADOnFinish", false},
      {41, "ShowADOnFinish", true},
      {45, "load", false},            // the level starts again
      {50, "ShowADOnPause", false},
      {72, "ShowADOnBack", false},
      {72, "ShowADOnPause", true},
  };
  std::vector<std::string> expected, lines;
  for (const CardCase& c : cases) {
    // Runs up to the row's time in real seconds. Rows with the same time give a difference of 0
    // and so stay in one frame, which the shared card at 11 s needs.
    world().runFor(c.at - world().time().unscaledTime(), 0.25f);
    SCOPED_TRACE(std::to_string(c.at) + " " + c.method);
    const int before = host.interstitialsShown();
    if (std::string(c.method) == "load") {
      loadScene("level", "[]");
      continue;
    }
    // ShowVideo is configured with three strings only, so it needs arguments to be found. The
    // result is false for a method the host does not have, and such a row adds nothing to the
    // expected log.
    const bool went = c.method == std::string("ShowVideo") ? callHost(host, c.method, {"a", "b", ""}) : callHost(host, c.method);
    EXPECT_EQ(host.interstitialsShown() - before, c.card ? 1 : 0);
    if (c.card) expected.push_back(c.method);
    if (went) lines.push_back("host: " + std::string(c.method) + (c.method == std::string("ShowVideo") ? "(\"a\", \"b\", \"\")" : "()"));
  }
  EXPECT_EQ(cards, expected);
  // Every call is logged as ever, card or not.
  std::vector<std::string> logged;
  // Keeps the calls the host accepted: lines that start with "host: ", less its answers and the
  // calls to missing methods. The answer to the video may fall within the run and would otherwise
  // upset the comparison.
  for (const std::string& l : newLines()) {
    const bool call = l.rfind("host: ", 0) == 0 && l.rfind("host: answer ", 0) != 0;
    if (call && l.find(" - no such method") == std::string::npos) logged.push_back(l);
  }
  EXPECT_EQ(logged, lines);
}

TEST_F(SimulatedHostTest, EveryCallShowsACardWhenPacingIsOff) {
  SimulatedHost& host = simulator(R"({"methods": {"ShowADOnBack": 0, "ShowADOnPause": 0},
                                      "interstitials": {"everyCall": true}})");
  // With everyCall set, neither the waits nor the gameplay rule apply: three rounds of two calls
  // give 6, from the first frame on and with ShowADOnBack counted.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(callHost(host, "ShowADOnBack"));
    EXPECT_TRUE(callHost(host, "ShowADOnPause"));
    frame();
  }
  EXPECT_EQ(host.interstitialsShown(), 6);
}

TEST_F(SimulatedHostTest, SetUpCallsAreAnsweredToTheNamedObjectAfterTheDelay) {
  simulator(R"({"methods": {"SetEmail": 3, "SetMoreGame": 3, "SetPolicy": 3}, "email": "2209625547",
                "moreGame": "-1", "policy": null, "answerDelay": 0.5})");
  auto* probe = world().createObject("QV_EmailManager").addComponent<AnswerProbe>();
  // The object exists but its probe has no setPolicy, so a policy answer, if one were posted,
  // would leave the "ignored" line that is counted at the end.
  world().createObject("QV_PolicyManager").addComponent<AnswerProbe>();
  // The first string names the object to answer and the second its method. The third does not come
  // back: the answer is the configured value.
  QVADManager::ShowAD(world(), "SetEmail", "QV_EmailManager", "setEmail", "TestValue");
  QVADManager::ShowAD(world(), "SetMoreGame", "QV_EmailManager", "setMoreGame", "");
  QVADManager::ShowAD(world(), "SetPolicy", "QV_PolicyManager", "setPolicy", "");
  // 0.45 s is before the 0.5 s delay, and the 0.60 s reached below is after it. The answers arrive
  // in the order of the calls.
  world().runFor(0.45, 0.05f);
  EXPECT_TRUE(probe->got.empty());
  world().runFor(0.15, 0.05f);
  EXPECT_EQ(probe->got, (std::vector<std::string>{"setEmail 2209625547", "setMoreGame -1"}));
  for (const char* line : {"host: answer QV_EmailManager.setEmail(\"2209625547\")", "host: answer QV_EmailManager.setMoreGame(\"-1\")"}) {
    EXPECT_TRUE(world().log().contains(line)) << line;
  }
  // The policy answer is switched off: nothing was posted for it.
  EXPECT_EQ(world().log().count("Host message ignored: \"QV_PolicyManager\" has no method \"setPolicy\""), 0);
}

TEST_F(SimulatedHostTest, AVideoRewardsAfterItsLengthInRealTimeAlsoWhilePaused) {
  SimulatedHost& host = simulator(R"({"methods": {"ShowVideo": 3}, "video": {"seconds": 1.0, "rewards": true}})");
  int runs = 0;
  world().time().setTimeScale(0);  // the game pauses while the video plays
  QVADManager::setShowVideo(world(), [&] { ++runs; });
  // 0.95 s leaves the one-second video running with its answer pending; the 1.05 s reached next is
  // past its end. With the time scale at 0, only real time can have brought it there.
  world().runFor(0.95, 0.05f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(host.pendingAnswers(), 1u);
  world().runFor(0.1, 0.05f);
  EXPECT_EQ(runs, 1);
  world().runFor(3, 0.05f);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(world().log().contains("host: answer QV_RewardManager.RewardCallBack(\"\")"));
}

TEST_F(SimulatedHostTest, AVideoThatDoesNotRewardNeverAnswers) {
  SimulatedHost& host = simulator(R"({"methods": {"ShowVideo": 3}, "video": {"seconds": 0.5, "rewards": false}})");
  int runs = 0;
  QVADManager::setShowVideo(world(), [&] { ++runs; });
  world().runFor(2, 0.05f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(host.pendingAnswers(), 0u);
  EXPECT_TRUE(world().log().contains("host: video closed without a reward"));
  // With no answer sent, nothing has used up the reward action, so it is still set.
  EXPECT_TRUE(QVRewardManager::rewardAction);
}

TEST_F(SimulatedHostTest, AVideoEndedEarlyAnswersOnlyWhenItEndsWithItsReward) {
  // Thirty seconds is far longer than the test runs, so a video that ends here was ended by
  // endVideo or by the script command.
  SimulatedHost& host = simulator(R"({"methods": {"ShowVideo": 3}, "video": {"seconds": 30, "rewards": true}})");
  EXPECT_FALSE(host.endVideo(true));  // nothing playing
  int runs = 0;
  QVADManager::setShowVideo(world(), [&] { ++runs; });
  world().frame(0.05f);
  EXPECT_TRUE(host.endVideo(false));  // skipped: closed without the reward
  world().runFor(1, 0.05f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(host.pendingAnswers(), 0u);
  EXPECT_TRUE(world().log().contains("host: video closed without a reward"));

  // The script command a recorded window session carries ends the next video with its reward.
  bool quit = false;
  // The commands must be registered before parsing, because parseScript checks the words against
  // them: video takes "end" but not "later".
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addSimulatedHostCommands(commands);
  EXPECT_FALSE(parseScript("1 video later", "s", commands).ok());
  ScriptParseResult parsed = parseScript("0 video end", "s", commands);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  QVADManager::setShowVideo(world(), [&] { ++runs; });
  ScriptPlayer player(commands, std::move(parsed.events));
  // Called by hand with the present time. The event is set for second 0, so it is due at once and
  // ends the video started just before; the 0.2 s of frames that follow deliver the answer.
  player.applyDue(world(), world().time().unscaledTime());
  world().runFor(0.2, 0.05f);
  EXPECT_EQ(runs, 1);
}

TEST_F(SimulatedHostTest, AFileThatCannotBeUsedLeavesTheGameWithoutAHost) {
  const auto broken = dir.write("host.json", "{\n  \"methods\": {\"ShowADOnPause\": \"none\"}\n}");
  // A bad file and a missing one both return false and write one line with the path and the
  // reason. Neither leaves a host behind, so the call further down gets only the game's own line.
  EXPECT_FALSE(installSimulatedHost(world(), broken));
  EXPECT_FALSE(installSimulatedHost(world(), dir.path() / "missing.json"));
  EXPECT_EQ(newLines(), (std::vector<std::string>{
                            "Host simulator off: " + broken.string() +
                                ": /methods/ShowADOnPause: expected a number of strings from 0 to 3; playing without a host",
                            "Host simulator off: " + (dir.path() / "missing.json").string() + ": no such file; playing without a host",
                        }));
  QVADManager::ShowADOnPause(world());
  EXPECT_EQ(newLines(), (std::vector<std::string>{"接口：ShowADOnPause()没有实现"}));

  const auto good = dir.write("good.json", R"({"methods": {"ShowADOnPause": 0}})");
  EXPECT_TRUE(installSimulatedHost(world(), good));
  QVADManager::ShowADOnPause(world());
  EXPECT_EQ(newLines(), (std::vector<std::string>{"Host simulator: " + good.string(), "host: ShowADOnPause()"}));
}

}  // namespace
}  // namespace jr
