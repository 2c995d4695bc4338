// The advertisement call bridge: method names and argument order of every request, failure lines
// without a host, references released on every path, the counted pair, the creation rule.

#include <functional>

#include "host/ad_triggers.h"
#include "host_fixture.h"
#include "host/qv_ad_manager.h"
#include "host/qv_reward_manager.h"

namespace jr {
namespace {

using test::HostFixture;
using Call = RecordingHost::Call;

// One row serves two tests: `make` runs once against a host with every method and once with no
// host. A row must therefore state both outcomes, and its two lists have the same length, because
// each refused call writes its own line.
struct Request {
  const char* label;
  std::function<void(World&)> make;
  std::vector<Call> calls;      // what a host with every method records
  std::vector<std::string> failureLines;  // what the log shows without a host
};

// The table is built on the first call and shared afterwards, so tests must not depend on a row
// being changed. Most rows expect the method named like the request; ShowTestTable is an exception
// and reaches ShowTestChaPing. ShowOV expects two calls in a fixed order, and the OV_ClickAD line
// has its own wording without parentheses.
const std::vector<Request>& requests() {
  static const std::vector<Request> table = {
      {"ShowAD(name)", [](World& w) { QVADManager::ShowAD(w, "CleanPackageData"); },
       {{"CleanPackageData", {}}}, {"接口：CleanPackageData()没有实现"}},
      {"ShowAD(name, object)", [](World& w) { QVADManager::ShowAD(w, "Probe", "Obj"); },
       {{"Probe", {"Obj"}}}, {"接口：Probe(String GameObjectName)没有实现"}},
      {"ShowAD(name, object, method)", [](World& w) { QVADManager::ShowAD(w, "Probe", "Obj", ""); },
       {{"Probe", {"Obj", ""}}}, {"接口：Probe(String GameObjectName,String Method)没有实现"}},
      {"ShowAD(name, object, method, value)", [](World& w) { QVADManager::ShowAD(w, "SetEmail", "QV_EmailManager", "setEmail", "v"); },
       {{"SetEmail", {"QV_EmailManager", "setEmail", "v"}}},
       {"接口：SetEmail(String GameObjectName,String Method,String CallbackValue)没有实现"}},
      {"ShowADOnStart", QVADManager::ShowADOnStart, {{"ShowADOnStart", {}}}, {"接口：ShowADOnStart()没有实现"}},
      {"ShowADOnFinish", QVADManager::ShowADOnFinish, {{"ShowADOnFinish", {}}}, {"接口：ShowADOnFinish()没有实现"}},
      {"ShowADOnPause", QVADManager::ShowADOnPause, {{"ShowADOnPause", {}}}, {"接口：ShowADOnPause()没有实现"}},
      {"ShowADOnBack", QVADManager::ShowADOnBack, {{"ShowADOnBack", {}}}, {"接口：ShowADOnBack()没有实现"}},
      {"ShowADOnPlay", QVADManager::ShowADOnPlay, {{"ShowADOnPlay", {}}}, {"接口：ShowADOnPlay()没有实现"}},
      {"ShowADOnAnyWhere", QVADManager::ShowADOnAnyWhere, {{"ShowADOnAnyWhere", {}}}, {"接口：ShowADOnAnyWhere()没有实现"}},
      {"ShowADOnSetting", QVADManager::ShowADOnSetting, {{"ShowADOnSetting", {}}}, {"接口：ShowADOnSetting()没有实现"}},
      {"KestuExit", QVADManager::KestuExit, {{"KestuExit", {}}}, {"接口：KestuExit()没有实现"}},
      {"ShowTestNative", QVADManager::ShowTestNative, {{"ShowTestNative", {}}}, {"接口：ShowTestNative()没有实现"}},
      {"ShowTestTable", QVADManager::ShowTestTable, {{"ShowTestChaPing", {}}}, {"接口：ShowTestChaPing()没有实现"}},
      {"ShowOPPO", QVADManager::ShowOPPO, {{"ShowOPPO", {}}}, {"接口：ShowOPPO()没有实现"}},
      {"ShowVIVO", QVADManager::ShowVIVO, {{"ShowVIVO", {}}}, {"接口：ShowVIVO()没有实现"}},
      {"Show233", QVADManager::Show233, {{"Show233", {}}}, {"接口：Show233()没有实现"}},
      {"ShowSanXing", QVADManager::ShowSanXing, {{"ShowSanXing", {}}}, {"接口：ShowSanXing()没有实现"}},
      {"ShowOV()", [](World& w) { QVADManager::ShowOV(w); },
       {{"ShowOPPO", {}}, {"ShowVIVO", {}}}, {"接口：ShowOPPO()没有实现", "接口：ShowVIVO()没有实现"}},
      {"ShowVideoAD", [](World& w) { QVADManager::ShowVideoAD(w, "QV_RewardManager", "RewardCallBack", ""); },
       {{"ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}}},
       {"接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"}},
      {"QVRewardManager::ShowVideoAD", [](World& w) { QVRewardManager::ShowVideoAD(w, "Obj", "M", "V"); },
       {{"ShowVideo", {"Obj", "M", "V"}}},
       {"接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"}},
      {"OV_ClickAD::ShowAD", [](World& w) { OV_ClickAD::ShowAD(w, "ShowOV"); }, {{"ShowOV", {}}}, {"接口：ShowOV没有实现。"}},
  };
  return table;
}

using QVADManagerTest = HostFixture;

// One world and one host serve all rows. That works only because both the recorded calls and the
// log position are brought up to date for each row.
TEST_F(QVADManagerTest, EveryRequestCallsItsHostMethodWithItsArgumentsInOrder) {
  RecordingHost& host = recordingHost();
  for (const Request& r : requests()) {
    SCOPED_TRACE(r.label);
    // Drops the previous row's calls, so that the equality below also catches an extra call, not
    // just a missing one.
    host.clear();
    r.make(world());
    EXPECT_EQ(host.calls(), r.calls);
    // Reading the lines also moves the fixture's log position forward, so a stray line is blamed
    // on the row that wrote it.
    EXPECT_TRUE(newLines().empty());
  }
  // No QVADManager exists in this world: requests need none.
  EXPECT_FALSE(QVADManager::_instance);
}

// The fixture installs no host by itself, so every request here fails. The ShowOV row shows that
// the caller goes on: its first call is refused and the second is still tried, which gives two
// lines.
TEST_F(QVADManagerTest, WithoutAHostEachFailedCallWritesOneLineAndTheCallerGoesOn) {
  for (const Request& r : requests()) {
    SCOPED_TRACE(r.label);
    r.make(world());
    EXPECT_EQ(newLines(), r.failureLines);
  }
}

// Counts the references a host hands out against those still held, for three different points of
// failure. A path that returns early without releasing would leave liveRefs above zero.
TEST_F(QVADManagerTest, BothReferencesAreReleasedWhateverFails) {
  struct Case {
    const char* label;
    std::function<void(RecordingHost&)> setUp;
    // It is 1 where the activity is missing, because the call ends before a second reference is
    // handed out; in the other two cases both are acquired.
    int refsPerCall;  // references handed out per call
  };
  // The first case needs no set-up, since the host below is made with no methods accepted. The
  // throwing case accepts everything first, so the calls get past the lookup and fail during the
  // call itself.
  const Case cases[] = {
      {"method missing", [](RecordingHost&) {}, 2},
      {"method throws", [](RecordingHost& h) { h.acceptAll(); h.throwOn("ShowVideo"); h.throwOn("ShowOPPO");
                                                h.throwOn("ShowVIVO"); h.throwOn("ShowTestChaPing"); }, 2},
      {"no activity", [](RecordingHost& h) { h.setActivityMissing(true); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets a new host, so its reference counts start at zero.
    RecordingHost& host = recordingHost(false);
    c.setUp(host);
    QVADManager::ShowTestTable(world());
    QVADManager::ShowOV(world());
    QVADManager::ShowVideoAD(world(), "QV_RewardManager", "RewardCallBack", "");
    EXPECT_EQ(host.liveRefs(), 0);
    // The three requests above make four calls, as ShowOV makes two: 4 * 2 = 8 references when the
    // method is missing or throws, 4 * 1 = 4 without an activity.
    EXPECT_EQ(host.acquiredRefs(), 4 * c.refsPerCall);
    // All three failures must look the same in the log: a method that throws is reported with the
    // same line as one that is absent.
    EXPECT_EQ(newLines(), (std::vector<std::string>{
                              "接口：ShowTestChaPing()没有实现", "接口：ShowOPPO()没有实现", "接口：ShowVIVO()没有实现",
                              "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"}));
  }
}

// The lookup depends on the number of strings as well as on the name, so a host that knows
// ShowVideo in another form still counts as not having it.
TEST_F(QVADManagerTest, AHostWithoutTheThreeStringMethodRefusesTheVideoRequest) {
  RecordingHost& host = recordingHost(false);
  // The 2 is the number of string arguments this form takes.
  host.addMethod("ShowVideo", 2);
  QVADManager::ShowAD(world(), "ShowVideo", "QV_RewardManager", "RewardCallBack", "");
  EXPECT_TRUE(host.calls().empty());
  EXPECT_EQ(newLines(), (std::vector<std::string>{
                            "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"}));
  // The same host has the two-string form.
  QVADManager::ShowAD(world(), "ShowVideo", "QV_RewardManager", "RewardCallBack");
  // Only the second request is in the record, which also shows that the refused one left no trace
  // in the host.
  EXPECT_EQ(host.calls(), (std::vector<Call>{{"ShowVideo", {"QV_RewardManager", "RewardCallBack"}}}));
}

// The counter in the store goes up on each call until it passes the threshold, then the pair is
// shown and it returns to 0. With threshold 2, calls 1 to 7 leave 1, 2, 0, 1, 2, 0, 1, and the
// pair comes on calls 3 and 6.
TEST_F(QVADManagerTest, CountedPairComesOnEveryThresholdPlusOnethCall) {
  struct Case {
    int clickNum;
    std::vector<bool> pairOnCall;  // calls 1, 2, ...
  };
  // Thresholds of zero and below never hold a call back: the first count is already past them.
  const Case cases[] = {
      {2, {false, false, true, false, false, true, false}},
      {0, {true, true, true}},
      {-1, {true, true, true}},
      {-7, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clickNum);
    RecordingHost& host = recordingHost();
    // All cases share one store, so each needs its own key; otherwise a count left by one case
    // would shift the next.
    const std::string key = "OVCount" + std::to_string(c.clickNum);
    for (size_t i = 0; i < c.pairOnCall.size(); ++i) {
      SCOPED_TRACE(i + 1);
      host.clear();
      QVADManager::ShowOV(world(), key, c.clickNum);
      if (c.pairOnCall[i]) {
        EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
        // The default of -99 tells a counter that was written back as 0 from one that was never
        // stored.
        EXPECT_EQ(world().store().getInt(key, -99), 0);
      } else {
        EXPECT_TRUE(host.calls().empty());
        // For threshold 2 the fourth call has i = 3, so 4 % 3 = 1 is expected. Rows with a
        // negative threshold must not reach this line: with -1 the divisor would be 0. They don't,
        // because all their calls expect the pair.
        EXPECT_EQ(world().store().getInt(key, -99), static_cast<int>(i + 1) % (c.clickNum + 1));
      }
    }
  }
}

TEST_F(QVADManagerTest, CountedPairKeepsCountingAcrossAStoreReopenAndKeysCountApart) {
  WorldConfig config = test::TestWorld::defaultConfig();
  // The file lies in the fixture's own directory, not in the world, so it outlasts the restart
  // below.
  config.storePath = (dir.path() / "prefs.db").string();
  start(config);
  // A pointer, because the restart destroys the world together with its host and the variable must
  // then be set to the new one.
  RecordingHost* host = &recordingHost();
  QVADManager::ShowOV(world(), "Pause", 2);
  QVADManager::ShowOV(world(), "Pause", 2);
  QVADManager::ShowOV(world(), "Other", 2);
  EXPECT_TRUE(host->calls().empty());

  // The old world is destroyed before the new one is made, so the store is closed before it is
  // opened again. What the counters remember can come only from the file.
  start(config);  // the game restarts on the same store
  host = &recordingHost();
  QVADManager::ShowOV(world(), "Pause", 2);
  // This is the third call for "Pause" counting the two before the restart, so the pair is due at
  // threshold 2. A counter kept in memory would stand at 1 here.
  EXPECT_EQ(host->methodsCalled(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
  EXPECT_EQ(world().store().getInt("Pause", -1), 0);
  EXPECT_EQ(world().store().getInt("Other", -1), 1);
}

TEST_F(QVADManagerTest, TheFirstManagerStaysAndALaterCopyRemovesItsObject) {
  SceneObject& first = world().createObject("QV_ADManager");
  auto* a = first.addComponent<QVADManager>();
  frame();
  EXPECT_EQ(QVADManager::_instance.get(), a);
  ASSERT_TRUE(QVADManager::_ADList.has_value());  // the shipped list
  EXPECT_EQ(QVADManager::_ADList->按钮列表.size(), 9u);

  SceneObject& second = world().createObject("QV_ADManager");
  // A Ref turns empty once its object is gone, so it can be tested after the frame, when the plain
  // reference `second` may no longer be used.
  Ref<SceneObject> secondRef(second);
  second.addComponent<QVADManager>();
  // Adding the component only marks the object for destruction; it exists until the next frame,
  // which is why the reference is still usable here.
  EXPECT_TRUE(second.destroyPending());
  frame();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(QVADManager::_instance.get(), a);

  // Once the first is gone, it counts as absent and the next manager takes its place.
  world().destroy(first);
  frame();
  EXPECT_FALSE(QVADManager::_instance);
  auto* c = world().createObject("QV_ADManager").addComponent<QVADManager>();
  // No frame runs in between: the manager takes the place while it is being added.
  EXPECT_EQ(QVADManager::_instance.get(), c);
}

// Reset is called by hand here. Only the first line is compared, because the set-up may write
// further ones for the component it is paired with.
TEST_F(QVADManagerTest, AttachTimeSetUpAnnouncesTheManager) {
  SceneObject& o = world().createObject("Anything");
  o.addComponent<QVADManager>()->Reset();
  const auto lines = newLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "广告管理器已就绪");
}

}  // namespace
}  // namespace jr
