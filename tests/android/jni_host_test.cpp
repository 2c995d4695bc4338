// The channel layer's host calls over the JNI bridge into the Java test activity: the failure lines
// of the advertisement requests, and a rewarded video answered from a Java thread.

#include <gtest/gtest.h>

#include "android/jni_host_bridge.h"
#include "host/host_kinds.h"
#include "host/qv_ad_manager.h"
#include "host/qv_reward_manager.h"
#include "java_test_support.h"
#include "support/test_world.h"

namespace jr::android {
namespace {

using test::RecordedCall;
using test::TestActivity;

/// Waits for a rewarded video to revive it (stands for the level manager's revive-by-video choice).
class WaitingRequester : public Component {
 public:
  // Counts the callback runs instead of setting a flag, so that a second run for one request would
  // show as 2.
  int revived = 0;
  void ReliveWithAD() {
    // The callback captures this raw pointer, so the component has to exist for as long as the
    // request is pending. ReliveWithAD itself changes nothing in revived; the count rises when the
    // answer is delivered.
    QVADManager::setShowVideo(world(), *this, [this] { ++revived; });
  }
  static void reflect(KindBuilder<WaitingRequester>& k) { k.method("ReliveWithAD", &WaitingRequester::ReliveWithAD); }
};

/// A world whose host is the JNI bridge with a current test activity, and whose host messages
/// come from Java.
struct JniHostTest : ::testing::Test {
  // Members are built in this order and destroyed in reverse: binding needs env, and the world's
  // host is built on binding, so both stand before tw.
  JNIEnv* env = test::mainEnv();
  JniBinding binding{env};
  TestActivity activity{env};
  std::unique_ptr<jr::test::TestWorld> tw;
  std::unique_ptr<HostMessageRoute> route;

  // The order matters. Old VM output and host statics are cleared first, so that nothing from an
  // earlier test counts here. The kinds are registered before a test creates objects, and the
  // route comes after the world because it is built from that world's message queue.
  JniHostTest() {
    EmbeddedJvm::clearOutput();
    resetHostStatics();
    tw = std::make_unique<jr::test::TestWorld>();
    register_host_kinds(tw->registry);
    tw->registry.add<WaitingRequester>("WaitingRequester");
    (*tw)->setHost(std::make_unique<JniHostBridge>(binding));
    route = std::make_unique<HostMessageRoute>((*tw)->hostMessages());
    activity.makeCurrent();
  }
  // Undoes the setup from the dependent end: the route goes before the world whose queue it was
  // given. The statics are reset again because a test may leave a reward callback pending, and
  // that callback points into a destroyed component.
  ~JniHostTest() override {
    route.reset();
    tw.reset();
    resetHostStatics();
    test::setCurrentActivity(env, nullptr);
  }
  // GoogleTest runs this before the destructor, while world and activity still exist. A Java
  // exception left pending, or any text printed by the VM, fails the test even if its own checks
  // passed.
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck());
    const std::string printed = EmbeddedJvm::output();
    EXPECT_TRUE(printed.empty()) << "the VM printed:\n" << printed.substr(0, 2000);
  }
  World& world() { return **tw; }
  // Copies the log and then empties it, so consecutive calls see separate batches of lines.
  std::vector<std::string> takeLines() {
    std::vector<std::string> lines = world().log().lines();
    world().log().clearLines();
    return lines;
  }
};

TEST_F(JniHostTest, AdvertisementRequestsWriteTheirFailureLinesForMissingAndThrowingMethods) {
  // One request with both of its effects: the calls the activity recorded and the lines the log
  // gained. A case may have both, as when a method is reached and then throws.
  struct Case {
    const char* label;
    std::function<void(World&)> request;
    std::vector<RecordedCall> arrived;
    std::vector<std::string> lines;
  };
  // The call and the line are independent. ShowADOnFinish is recorded and still reported as failed
  // because it throws, and ShowOV makes two host calls, of which ShowOPPO arrives while ShowVIVO
  // leaves a line.
  const Case cases[] = {
      {"present", [](World& w) { QVADManager::ShowADOnPause(w); }, {{"ShowADOnPause"}}, {}},
      {"missing", [](World& w) { QVADManager::ShowADOnBack(w); }, {}, {"接口：ShowADOnBack()没有实现"}},
      {"throws", [](World& w) { QVADManager::ShowADOnFinish(w); }, {{"ShowADOnFinish"}},
       {"接口：ShowADOnFinish()没有实现"}},
      {"not void", [](World& w) { QVADManager::ShowTestTable(w); }, {}, {"接口：ShowTestChaPing()没有实现"}},
      {"static only", [](World& w) { QVADManager::ShowOV(w); }, {{"ShowOPPO"}}, {"接口：ShowVIVO()没有实现"}},
      {"one string", [](World& w) { QVADManager::ShowAD(w, "ShowVideo", "QV_RewardManager"); }, {},
       {"接口：ShowVideo(String GameObjectName)没有实现"}},
      {"two strings", [](World& w) { QVADManager::ShowAD(w, "SetEmail", "QV_EmailManager", "setEmail"); }, {},
       {"接口：SetEmail(String GameObjectName,String Method)没有实现"}},
      {"three strings, missing", [](World& w) { QVADManager::ShowAD(w, "KestuExit", "a", "b", "c"); }, {},
       {"接口：KestuExit(String GameObjectName,String Method,String CallbackValue)没有实现"}},
      {"three strings", [](World& w) { QVADManager::ShowVideoAD(w, "QV_RewardManager", "RewardCallBack", "7"); },
       {{"ShowVideo", "QV_RewardManager", "RewardCallBack", "7"}}, {}},
  };
  for (const Case& c : cases) {
    // Drops lines written before the request, so the comparison below covers this case alone.
    takeLines();
    c.request(world());
    EXPECT_EQ(activity.takeCalls(), c.arrived) << c.label;
    EXPECT_EQ(takeLines(), c.lines) << c.label;
    EXPECT_FALSE(env->ExceptionCheck()) << c.label;
  }
  // ShowADOnPause succeeded in the first case; with no current activity the same request ends in
  // the failure line.
  test::setCurrentActivity(env, nullptr);
  QVADManager::ShowADOnPause(world());
  EXPECT_EQ(takeLines(), (std::vector<std::string>{"接口：ShowADOnPause()没有实现"}));
}

TEST_F(JniHostTest, ARewardedVideoAnsweredFromJavaRevivesTheWaitingRequester) {
  auto* requester = world().createObject("LevelManager").addComponent<WaitingRequester>();
  world().frame(0.02f);
  activity.setAnswerVideos(true);
  requester->ReliveWithAD();
  EXPECT_EQ(activity.takeCalls(), (std::vector<RecordedCall>{{"ShowVideo", "QV_RewardManager", "RewardCallBack", ""}}));
  activity.joinAnswers();  // the answer came from a Java thread and waits in the queue
  // The Java thread has finished by now, yet the count is still 0: the callback waits for the
  // frame below, which delivers the queued message.
  EXPECT_EQ(requester->revived, 0);
  world().frame(0.02f);
  EXPECT_EQ(requester->revived, 1);
  // The pending callback is used up by its delivery, which is why the repeated answer below leaves
  // the count at 1.
  EXPECT_FALSE(QVRewardManager::rewardAction);
  EXPECT_TRUE(world().log().contains("激励管理器已就绪"));

  // A second answer to the same request finds nothing pending.
  EXPECT_EQ(TestActivity::sendFromJavaThread(env, "QV_RewardManager", "RewardCallBack", ""), std::nullopt);
  world().frame(0.02f);
  EXPECT_EQ(requester->revived, 1);
}

TEST_F(JniHostTest, WithoutAnActivityTheRequesterKeepsWaiting) {
  test::setCurrentActivity(env, nullptr);
  auto* requester = world().createObject("LevelManager").addComponent<WaitingRequester>();
  world().frame(0.02f);
  requester->ReliveWithAD();
  world().frame(0.02f);
  EXPECT_EQ(requester->revived, 0);
  // The failed host call is logged but does not drop the pending callback, so the request stays
  // open.
  EXPECT_TRUE(QVRewardManager::rewardAction);
  EXPECT_TRUE(world().log().contains("接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"));
}

}  // namespace
}  // namespace jr::android
