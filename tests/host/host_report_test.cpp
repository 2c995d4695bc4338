// The host report: its line format and reader, who it says made each call, what it says the
// simulator did, and the file it writes as the run goes.

#include <fstream>
#include <sstream>

#include "engine/input.h"
#include "host/host_report.h"
#include "host/qv_ad_manager.h"
#include "host/simulated_host.h"
#include "host_fixture.h"
#include "support/small_disk.h"

namespace jr {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in jr itself; inside the
// unnamed namespace below it would not be found, and failures would not show the line as report
// text.
void PrintTo(const HostReportLine& line, std::ostream* out) { *out << toReportText(line); }

namespace {

std::string readText(const std::filesystem::path& file) {
  // Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A call that showed a card. Direction and args keep their defaults, and to, value and why stay
// empty, so that the next test can show which keys are written and which are left out.
HostReportLine callLine() {
  HostReportLine l;
  l.real = 41.233;
  l.game = 40.117;
  l.frame = 2474;
  l.scene = "Level1";
  l.build = 1;
  l.method = "ShowADOnPause";
  l.object = "LevelManager";
  l.kind = "LevelManager";
  l.control = "Btn_Pause";
  l.result = "card";
  l.seconds = 1.2;
  l.card = 3;
  return l;
}

TEST(HostReportLine, IsOneJsonObjectWithTheKeysThatApply) {
  // The args key is written even for a call without arguments, while the empty to, value and why
  // are dropped. The text is compared whole, so key order is part of the format too.
  EXPECT_EQ(toReportText(callLine()),
            R"({"real":41.233,"game":40.117,"frame":2474,"scene":"Level1","build":1,"dir":"call","method":"ShowADOnPause",)"
            R"("args":[],"object":"LevelManager","kind":"LevelManager","control":"Btn_Pause","result":"card","seconds":1.2,"card":3})");
  HostReportLine scene;
  // Times are written with three decimals: 0.0166666 becomes 0.017.
  scene.real = 0.0166666;
  scene.game = 0.0166666;
  scene.frame = 1;
  scene.scene = "Home";
  // Build index 0 is written like other indexes, although it is zero; a scene line carries no
  // method, args or result.
  scene.build = 0;
  scene.dir = HostReportDir::Scene;
  EXPECT_EQ(toReportText(scene), R"({"real":0.017,"game":0.017,"frame":1,"scene":"Home","build":0,"dir":"scene"})");
}

TEST(HostReportLine, EveryKindOfLineReadsBackAsWritten) {
  HostReportLine message;
  message.dir = HostReportDir::Message;
  // Text outside ASCII has to survive the round trip.
  message.scene = "关卡";
  message.method = "setEmail";
  message.to = "QV_EmailManager";
  // The quotes and the line break must be escaped, or the value would end early and split the
  // one-line record in two.
  message.value = "\"quoted\"\n";
  message.object = "QV_EmailManager";
  message.kind = "EmailManager";
  message.result = "delivered";
  HostReportLine host;
  host.dir = HostReportDir::Host;
  host.method = "ShowVideo";
  host.result = "closed without reward";
  HostReportLine failed = callLine();
  failed.args = {"QV_RewardManager", "RewardCallBack", ""};
  failed.result = "failed";
  failed.why = "no host activity";
  // A call that came to nothing has neither a length nor a card, so both are reset from callLine's
  // values to match such a line.
  failed.seconds = 0;
  failed.card = 0;
  HostReportLine end;
  end.dir = HostReportDir::End;
  end.real = 82;
  for (const HostReportLine& l : {callLine(), message, host, failed, end}) {
    const Result<HostReportLine> read = parseReportLine(toReportText(l));
    ASSERT_TRUE(read) << read.error();
    // Compares all fields with the original. The times used here have at most three decimals, so
    // the rounding of the written form loses nothing.
    EXPECT_EQ(*read, l) << toReportText(l);
  }
}

TEST(HostReportReader, RefusesAMalformedLineWithItsFileAndLineNumber) {
  const std::string good = toReportText(callLine());
  // Pairs of a bad line and the fault expected after the file and line number. In the first, the
  // text is 10 characters long, so the parser meets the end of input at column 11.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"real\": 1", "column 11: syntax error while parsing object - unexpected end of input; expected '}'"},
      {"[1, 2]", "expected a JSON object, got an array"},
      {R"({"game": 1, "scene": "S", "dir": "call"})", "/real: missing"},
      {R"({"real": -1, "game": 1, "scene": "S", "dir": "scene"})", "/real: expected seconds of at least 0"},
      {R"({"real": "1", "game": 1, "scene": "S", "dir": "scene"})", "/real: expected seconds (a number), got a string"},
      {R"({"real": 1, "game": 1, "scene": "S", "dir": "sideways"})",
       "/dir: expected one of call, message, host, scene, end, got \"sideways\""},
      {R"({"real": 1, "game": 1, "scene": "S", "dir": "call", "method": "M", "result": "sent"})", "/args: missing"},
      {R"({"real": 1, "game": 1, "scene": "S", "dir": "call", "method": "M", "args": [1], "result": "sent"})",
       "/args: expected an array of strings, got a number in it"},
      {R"({"real": 1, "game": 1, "scene": "S", "dir": "message", "method": "M", "value": "", "result": "delivered"})",
       "/to: missing"},
      {R"({"real": 1, "game": 1, "frame": 1.5, "scene": "S", "dir": "scene"})", "/frame: expected a whole number of at least 0"},
      {R"({"real": 1, "game": 1, "scene": "S", "dir": "call", "method": "M", "args": [], "result": "card", "card": -2})",
       "/card: expected a whole number of at least 0"},
      {"", "an empty line"},
  };
  for (const auto& [bad, fault] : cases) {
    const Result<std::vector<HostReportLine>> read = parseHostReport(good + "\n" + good + "\n" + bad + "\n" + good + "\n", "run.jsonl");
    ASSERT_FALSE(read) << bad;
    EXPECT_EQ(read.error(), "run.jsonl:3: " + fault) << bad;
  }
  // Windows line endings are accepted, and the last line needs no line break after it.
  const Result<std::vector<HostReportLine>> crlf = parseHostReport(good + "\r\n" + good, "run.jsonl");
  ASSERT_TRUE(crlf) << crlf.error();
  EXPECT_EQ(crlf->size(), 2u);
  EXPECT_EQ(readHostReport("/nonexistent/run.jsonl").error(), "/nonexistent/run.jsonl: cannot open the file (No such file or directory)");
}

/// Asks the host from its hooks: at its start, when asked (by a button or a host message), and a
/// moment after being asked through a routine.
class CallProbe : public Component {
 public:
  // Runs as the scene starts, so whether this call succeeds depends on a host having been set
  // before that.
  void onStart() override { QVADManager::ShowADOnStart(world()); }
  void Ask() { QVADManager::ShowADOnPause(world()); }
  void AskLater() { startRoutine(later()); }
  // The call is made when the routine resumes, after AskLater has returned. The report must
  // therefore still know the component at that point rather than rely on the method being on the
  // stack.
  Routine later() {
    co_await waitSeconds(0.1);
    QVADManager::ShowOPPO(world());
  }
  // These names are how the button's onClick entry and the posted host messages reach the methods,
  // so they must match the strings used in the scene and the tests.
  static void reflect(KindBuilder<CallProbe>& k) { k.method("Ask", &CallProbe::Ask).method("AskLater", &CallProbe::AskLater); }
};

// The button and the component it calls are on different objects, so a test can tell the caller
// (Pauser) from the control that led to the call (PauseBtn).
const char* const kScene = R"({"objects": [
  {"name": "QV_ADManager", "components": [{"kind": "ShowADManager"}, {"kind": "QVADManager"}]},
  {"name": "Pauser", "components": [{"kind": "CallProbe"}]},
  {"name": "Canvas", "rect": {}, "components": [{"kind": "Canvas"}], "children": [
    {"name": "PauseBtn", "rect": {"sizeDelta": [300, 120]}, "components": [{"kind": "Image"},
      {"kind": "Button", "fields": {"onClick": [{"target": "Pauser", "kind": "CallProbe", "method": "Ask"}]}}]}]}
]})";

struct HostReportTest : test::HostFixture {
  HostReportTest() {
    // The scene's file entry has to match the path written on the next line; being first in the
    // list gives it build index 0, which the tests load by.
    assets.write("build.json", R"({"scenes": [{"name": "ReportTest", "file": "scenes/report_test.json"}]})");
    assets.write("scenes/report_test.json", kScene);
    assets.write("resources/btnManager.json", R"({"按钮列表": [{"m_adType": 0}, {"m_adType": 1}, {"m_adType": 2},
        {"m_adType": 3}, {"m_adType": 4}, {"m_adType": 5}, {"m_adType": 6}, {"m_adType": 7}, {"m_adType": 8}]})");
    // The base constructor already made a world with the default assets. This replaces it, once
    // the files are in place, by one that reads them.
    start(configWithAssets(assets.path()));
    // Must follow start(), which makes a new world with its own registry; a kind added earlier
    // would be lost with the old one.
    registry().add<CallProbe>("CallProbe");
  }
  // Tests ask for the report before loading a scene, so that it is there to record the scene line
  // and the calls made at start.
  HostReport& report() { return world().system<HostReport>(); }
  /// A press and release on the middle of the 1280 x 720 screen, a frame each.
  void press() {
    world().system<Input>().pointerDown(0, {640, 360});
    // A frame between press and release lets the input system see them as two steps.
    frame();
    world().system<Input>().pointerUp(0, {640, 360});
    frame();
  }
  /// The call lines, as "method object/kind [control] result[ why]".
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const HostReportLine& l : report().lines()) {
      // Scene, host and end lines are left out, so the expected lists hold just calls and messages
      // in the order recorded.
      if (l.dir != HostReportDir::Call && l.dir != HostReportDir::Message) continue;
      std::string s = std::string(dirName(l.dir)) + " " + l.method + " " + l.object + "/" + l.kind;
      if (!l.control.empty()) s += " [" + l.control + "]";
      s += " " + l.result + (l.why.empty() ? "" : " " + l.why);
      out.push_back(s);
    }
    return out;
  }
  // Kept apart from the base fixture's dir, which loadScene writes its files to.
  test::TempDir assets;
};

TEST_F(HostReportTest, SaysWhoMadeEachCallAndWhichControlLedToIt) {
  // The host is set before the scene loads, so that the call from onStart already finds it.
  recordingHost();
  report();
  ASSERT_TRUE(world().loadScene(0));
  frame();
  // One click leads to two calls: Ask through onClick, and one by the Button itself. Both name
  // PauseBtn as the control, although Pauser's component makes the first.
  press();
  QVADManager::ShowADOnBack(world());  // from outside any component, as a script or test does
  world().hostMessages().post("Pauser", "AskLater", "");
  // No object has this name, so the message is recorded as ignored with a reason and leads to no
  // call.
  world().hostMessages().post("Nobody", "Ask", "");
  // Long enough to deliver both messages and for the 0.1 s wait to pass, so ShowOPPO comes last.
  // It still names Pauser's CallProbe, but no control, since a message and not a button began it.
  world().runFor(0.3, 1.f / 60.f);
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "call ShowADOnStart Pauser/CallProbe sent",
                         "call ShowADOnPause Pauser/CallProbe [PauseBtn] sent",
                         "call ShowADOnAnyWhere PauseBtn/Button [PauseBtn] sent",
                         "call ShowADOnBack / sent",
                         "message AskLater Pauser/CallProbe delivered",
                         "message Ask / ignored no active object of that name",
                         "call ShowOPPO Pauser/CallProbe sent",
                     }));
  // The scene line comes before the call made in onStart, so a reader knows the scene before its
  // first call.
  const HostReportLine& first = report().lines().front();
  EXPECT_EQ(first.dir, HostReportDir::Scene);
  EXPECT_EQ(first.scene, "ReportTest");
  EXPECT_EQ(first.build, 0);
  for (const HostReportLine& l : report().lines()) EXPECT_EQ(l.scene, "ReportTest");
}

TEST_F(HostReportTest, WithoutAHostOrWithoutTheMethodTheCallsAreStillThereAsFailed) {
  report();
  ASSERT_TRUE(world().loadScene(0));
  // The components start in this frame while no host is set, hence "no host activity" for
  // ShowADOnStart.
  frame();
  auto host = std::make_unique<RecordingHost>();
  // Just one of the two methods a click asks for, so the same click gives one call sent and one
  // failed. The failure names the number of strings as well as the method, because both decide
  // whether a host method matches.
  host->addMethod("ShowADOnPause");
  world().setHost(std::move(host));
  press();
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "call ShowADOnStart Pauser/CallProbe failed no host activity",
                         "call ShowADOnPause Pauser/CallProbe [PauseBtn] sent",
                         "call ShowADOnAnyWhere PauseBtn/Button [PauseBtn] failed no method ShowADOnAnyWhere taking 0 strings",
                     }));
}

struct SimulatedReportTest : test::HostFixture {
  // Makes a simulator from JSON text the world's host. The world owns it, so the returned
  // reference is good only while the world keeps that host; a test may call this again to change
  // the rules midway.
  SimulatedHost& simulator(const std::string& config) {
    auto h = std::make_unique<SimulatedHost>(world(), SimulatedHostConfig::parse(config, "host.json"));
    SimulatedHost& ref = *h;
    world().setHost(std::move(h));
    return ref;
  }
  /// Lines after the first `from`, as "dir method result[ why][ card N][ for S s]".
  std::vector<std::string> outcomes(std::size_t from = 0) {
    // The parameter from counts recorded lines, including the scene lines that are then left out
    // of the result.
    std::vector<std::string> out;
    const auto& lines = world().system<HostReport>().lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
      const HostReportLine& l = lines[i];
      if (l.dir == HostReportDir::Scene) continue;
      std::string s = std::string(dirName(l.dir)) + " " + l.method + " " + l.result;
      if (!l.why.empty()) s += " " + l.why;
      if (l.card) s += " card " + std::to_string(l.card);
      // Three characters of "2.500000" give "2.5"; this suits lengths below ten seconds.
      if (l.seconds > 0) s += " for " + std::to_string(l.seconds).substr(0, 3) + " s";
      out.push_back(s);
    }
    return out;
  }
  // Goes to the host directly rather than through a component, so these lines have no object, kind
  // or control.
  void call(const std::string& method, const std::vector<std::string>& args = {}) { callHost(world().host(), method, args); }
};

TEST_F(SimulatedReportTest, SaysWhatTheSimulatorDidWithEachCall) {
  // The number beside each method is how many strings it takes. The pacing rules set 10 s after a
  // level starts, 30 s between cards, and ShowADOnBack as a call made during play.
  simulator(R"({"methods": {"ShowADOnPause": 0, "ShowADOnFinish": 0, "ShowADOnBack": 0, "CleanPackageData": 0,
                            "MoreGame": 0, "SetEmail": 3, "SetPolicy": 3, "ShowVideo": 3},
               "email": "123", "policy": null, "video": {"seconds": 1.5, "rewards": true},
               "overlays": {"interstitialSeconds": 2.5},
               "interstitials": {"minInterval": 30, "afterLevelStart": 10, "gameplayCalls": ["ShowADOnBack"]}})");
  world().system<HostReport>();
  loadScene("Level", "[]");
  // Right after the level start, so inside the 10 s in which no card is shown.
  call("ShowADOnPause");
  // Passes the 10 s mark, so the next call gets card 1.
  world().runFor(11, 0.5f);
  call("ShowADOnPause");
  call("ShowADOnFinish");  // the same frame: the same card
  // Held back for being a gameplay call, even in the frame where a card was just granted to two
  // other calls.
  call("ShowADOnBack");
  world().runFor(5, 0.5f);
  // Only 5 s after card 1, short of the 30 s interval. After 30 s more it is 35 s, and the same
  // call gets card 2.
  call("ShowADOnPause");
  world().runFor(30, 0.5f);
  call("ShowADOnPause");
  call("SetEmail", {"QV_EmailManager", "setEmail", "1"});
  // The policy is null in the configuration, so the call is ignored and no message follows; the
  // email has a value and is answered.
  call("SetPolicy", {"QV_PolicyManager", "setPolicy", "1"});
  call("MoreGame");
  call("CleanPackageData");
  call("Nope");
  call("ShowVideo", {"QV_RewardManager", "RewardCallBack", ""});
  // Covers the 1.5 s video. Its end is recorded first as a host line and then as the reward
  // message, which nobody takes because the scene has no such object.
  world().runFor(2, 0.5f);
  EXPECT_EQ(outcomes(), (std::vector<std::string>{
                            "call ShowADOnPause paced after level start",
                            "call ShowADOnPause card card 1 for 2.5 s",
                            "call ShowADOnFinish card card 1 for 2.5 s",
                            "call ShowADOnBack paced gameplay call",
                            "call ShowADOnPause paced min interval",
                            "call ShowADOnPause card card 2 for 2.5 s",
                            "call SetEmail answered",
                            "call SetPolicy ignored",
                            "call MoreGame page",
                            "call CleanPackageData ignored",
                            "call Nope failed the simulated host has no method Nope taking 0 strings",
                            "call ShowVideo video for 1.5 s",
                            "message setEmail ignored no active object of that name",
                            "host ShowVideo rewarded",
                            "message RewardCallBack ignored no active object of that name",
                        }));
}

TEST_F(SimulatedReportTest, AVideoClosedWithoutItsRewardSaysSo) {
  simulator(R"({"methods": {"ShowVideo": 3}, "video": {"seconds": 1, "rewards": false}})");
  world().system<HostReport>();
  loadScene("Level", "[]");
  call("ShowVideo", {"QV_RewardManager", "RewardCallBack", ""});
  // Runs past the 1 s video so that it ends by itself, with rewards turned off in the
  // configuration.
  world().runFor(1.5, 0.25f);
  SimulatedHost& rewarding = simulator(R"({"methods": {"ShowVideo": 3}, "video": {"seconds": 5, "rewards": true}})");
  call("ShowVideo", {"QV_RewardManager", "RewardCallBack", ""});
  // Ends the 5 s video early. The false given here wins over "rewards": true, so this host line
  // matches the first one and no reward message appears.
  EXPECT_TRUE(rewarding.endVideo(false));  // skipped by the player
  EXPECT_EQ(outcomes(), (std::vector<std::string>{"call ShowVideo video for 1.0 s", "host ShowVideo closed without reward",
                                                  "call ShowVideo video for 5.0 s", "host ShowVideo closed without reward"}));
}

TEST_F(SimulatedReportTest, EachFrameSLinesReachTheDiskAtItsEndAndTheFileAppearsWholeAtTheFinish) {
  simulator(R"({"methods": {"ShowADOnPause": 0}})");
  HostReport& report = world().system<HostReport>();
  loadScene("Level", "[]");
  const auto folder = dir.path() / "reports";
  // A folder of its own keeps the scene file written by loadScene out of the listing below;
  // writeTo does not create missing folders.
  std::filesystem::create_directory(folder);
  const auto file = folder / "run.jsonl";
  ASSERT_TRUE(report.writeTo(file));
  // Until the finish the lines wait in the one temporary file beside the report.
  auto waiting = [&] {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    return files;
  };
  ASSERT_EQ(waiting().size(), 1u);
  const std::filesystem::path temporary = waiting().front();
  EXPECT_NE(temporary, file);
  call("ShowADOnPause");
  // Even the scene line recorded before writeTo is still waiting, not just the call made a moment
  // ago.
  EXPECT_EQ(readText(temporary), "");  // not yet: lines go out at the end of the frame
  frame();
  // Parsing halfway proves that whole lines were written, so a run that stops early leaves a
  // readable temporary file.
  const Result<std::vector<HostReportLine>> midway = parseHostReport(readText(temporary), "midway");
  ASSERT_TRUE(midway) << midway.error();
  EXPECT_EQ(*midway, report.lines());  // the scene line made before writeTo, and the call
  ASSERT_EQ(midway->size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_TRUE(report.finish());
  call("ShowADOnPause");  // after the finish: not recorded
  const Result<std::vector<HostReportLine>> whole = readHostReport(file);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(*whole, report.lines());
  // The scene line, the one call made before the finish, and the end line that finish() adds.
  ASSERT_EQ(whole->size(), 3u);
  EXPECT_EQ(whole->back().dir, HostReportDir::End);
  // The temporary file is gone and the report stands under its final name as the sole file in the
  // folder.
  EXPECT_EQ(waiting(), std::vector<std::filesystem::path>{file});
}

TEST_F(SimulatedReportTest, AReportThatCannotBeMadeIsRefusedAtOnce) {
  HostReport& report = world().system<HostReport>();
  const std::filesystem::path file = dir.path() / "no/such/folder/run.jsonl";
  // The failure comes from writeTo itself, before the run, rather than from finish() after the
  // lines have been collected.
  const Result<> missing = report.writeTo(file);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("cannot make a temporary file in " + file.parent_path().string()), std::string::npos)
      << missing.error();
  EXPECT_FALSE(writeReportFile(file, "x"));
}

TEST_F(SimulatedReportTest, AFullDiskDuringTheRunIsReportedAtTheEndAndLeavesNoFile) {
  test::SmallDisk disk(64);
  if (!disk.available()) GTEST_SKIP() << disk.skipReason();
  HostReport& report = world().system<HostReport>();
  const std::filesystem::path file = disk.path() / "run.jsonl";
  ASSERT_TRUE(report.writeTo(file));
  // Filled after writeTo has succeeded, so the temporary file exists and it is the later writes
  // that fail.
  disk.fill();
  // With no host set, each call is recorded as failed. At more than 100 bytes a line this makes
  // over 200,000 bytes to write at the end of one frame.
  for (int i = 0; i < 2000; ++i) call("ShowADOnPause");
  frame();
  // The frame itself gives no sign of the failed write; the error is kept and returned here.
  const Result<> finished = report.finish();
  ASSERT_FALSE(finished);
  EXPECT_NE(finished.error().find("writing failed (No space left on device)"), std::string::npos) << finished.error();
  EXPECT_FALSE(std::filesystem::exists(file));
  // The temporary file must be removed too, not just the final name left unused.
  EXPECT_EQ(disk.fileCount(), 0u);
  // The writer for a whole text is held to the same rule: 65,536 bytes do not fit, and no partial
  // file remains.
  EXPECT_FALSE(writeReportFile(disk.path() / "summary.txt", std::string(1 << 16, 'x')));
  EXPECT_EQ(disk.fileCount(), 0u);
}

TEST_F(SimulatedReportTest, TextFromTheHostIsKeptValidAndShort) {
  HostReport& report = world().system<HostReport>();
  loadScene("Level", "[]");
  const auto file = dir.path() / "run.jsonl";
  ASSERT_TRUE(report.writeTo(file));
  // Invalid UTF-8 in three forms: two bytes that cannot occur, a lead byte with nothing after it,
  // and a three-byte character cut after its second byte. The value is 2000 + 2 = 2002 bytes long.
  world().hostMessages().post("\xff\xfeX", "set\xc3", std::string(2000, 'a') + "\xe4\xbd");
  frame();
  ASSERT_TRUE(report.finish());
  const HostReportLine& m = report.lines().at(1);
  // Both bad bytes are replaced one by one with U+FFFD, and the valid X after them is kept.
  EXPECT_EQ(m.to, "\xEF\xBF\xBD\xEF\xBF\xBDX");
  EXPECT_EQ(m.method, "set\xEF\xBF\xBD");
  // The value is cut to 512 bytes, and the note gives the length as it arrived, so a reader can
  // tell how much was dropped.
  EXPECT_EQ(m.value, std::string(512, 'a') + "... (2002 bytes)");
  const Result<std::vector<HostReportLine>> read = readHostReport(file);
  ASSERT_TRUE(read) << read.error();
  // The shortened and repaired text is what the report holds in memory as well, so the file reads
  // back equal to it.
  EXPECT_EQ(*read, report.lines());
}

}  // namespace
}  // namespace jr
