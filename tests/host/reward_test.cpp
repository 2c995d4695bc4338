// The rewarded-video flow: the pending action, the reward manager object, answers from the host.

#include <stdexcept>

#include "host/qv_ad_manager.h"
#include "host/qv_reward_manager.h"
#include "host_fixture.h"

namespace jr {
namespace {

// The host needs the object and method name to address its answer, so the first two entries must
// match those used in answer() below.
const std::vector<std::string> kVideoCall = {"QV_RewardManager", "RewardCallBack", ""};

/// A requester in a level scene (stands for the level manager's revive-by-video choice).
class Requester : public Component {
 public:
  int rewarded = 0;
  void Ask() {
    // Passes itself as the owner beside the action. The action holds a bare `this`, so the owner
    // must be checked before it runs, or it would touch a destroyed component.
    QVADManager::setShowVideo(world(), *this, [this] { ++rewarded; });
  }
  static void reflect(KindBuilder<Requester>& k) { k.method("Ask", &Requester::Ask); }
};

struct RewardTest : test::HostFixture {
  // The kind is registered in the current world's registry only. A test that called start() would
  // get a new registry and have to add it again.
  RewardTest() { registry().add<Requester>("Requester"); }
  // Posting only queues the message; the frame delivers it to the object of that name.
  void answer() {
    world().hostMessages().post("QV_RewardManager", "RewardCallBack", "ignored");
    frame();
  }
  // Counts over all objects, so a second manager shows up even if `instance` still points to the
  // first.
  int managerObjects() {
    int n = 0;
    for (SceneObject* o : world().allObjects()) n += o->getComponent<QVRewardManager>() ? 1 : 0;
    return n;
  }
};

TEST_F(RewardTest, TheFirstRequestCreatesTheManagerOnceThenCallsTheHostWithItsName) {
  RecordingHost& host = recordingHost();
  int runs = 0;
  QVADManager::setShowVideo(world(), [&] { ++runs; });
  ASSERT_TRUE(QVRewardManager::instance);
  SceneObject& o = QVRewardManager::instance->object();
  EXPECT_EQ(o.name(), "QV_RewardManager");
  EXPECT_TRUE(o.keptAcrossLoads());
  EXPECT_EQ(newLines(), (std::vector<std::string>{"激励管理器已就绪"}));
  EXPECT_EQ(host.calls(), (std::vector<RecordingHost::Call>{{"ShowVideo", kVideoCall}}));

  loadScene("Level", "[]");
  // Replaces the action still pending from the first request. One answer then leaves runs at 10;
  // had both run, it would be 11.
  QVADManager::setShowVideo(world(), [&] { runs += 10; });
  EXPECT_EQ(managerObjects(), 1);
  EXPECT_EQ(host.calls().size(), 2u);
  EXPECT_EQ(host.calls().back().args, kVideoCall);
  EXPECT_TRUE(newLines().empty());  // no second "ready" line
  answer();
  EXPECT_EQ(runs, 10);
}

TEST_F(RewardTest, PendingActionsFollowRequestsAndAnswers) {
  struct Case {
    const char* label;
    int requests;                   // each request's action adds its number (1, 2, ...) * 100
    int answers;
    int expected;                   // sum of what ran
  };
  // The sum shows which actions ran: after two requests a single answer gives 200, where 100 would
  // mean the older one and 300 both.
  const Case cases[] = {
      {"two requests, then one answer: only the second runs", 2, 1, 200},
      {"one request, two answers: it runs once", 1, 2, 100},
      {"an answer with nothing pending does nothing", 0, 1, 0},
      {"a request and no answer: nothing runs", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    recordingHost();
    int sum = 0;
    for (int i = 1; i <= c.requests; ++i) QVADManager::setShowVideo(world(), [&sum, i] { sum += 100 * i; });
    for (int i = 0; i < c.answers; ++i) answer();
    EXPECT_EQ(sum, c.expected);
    EXPECT_EQ(static_cast<bool>(QVRewardManager::rewardAction), c.requests > 0 && c.answers == 0);
    // The last case leaves an action holding a reference to the local `sum`, so it must be cleared
    // before that variable ends.
    QVRewardManager::rewardAction = nullptr;
  }
}

TEST_F(RewardTest, WithoutAHostARequestLogsOneLineAndTheActionNeverRuns) {
  int runs = 0;
  QVADManager::setShowVideo(world(), [&] { ++runs; });
  EXPECT_EQ(newLines(), (std::vector<std::string>{
                            "激励管理器已就绪",
                            "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"}));
  // Half a second of frames, to show that no later frame or time limit grants the reward by
  // itself.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(QVRewardManager::rewardAction);  // still pending
}

// A manager already in the scene is reused, so the first request creates none. It also outlives
// the load of the second scene, whose own copy gives way.
TEST_F(RewardTest, ADesignerPlacedManagerIsUsedAndALaterCopyRemovesItself) {
  RecordingHost& host = recordingHost();
  loadScene("Home", R"([{"name": "QV_RewardManager", "components": [{"kind": "QVRewardManager"}]}])");
  QVRewardManager* placed = QVRewardManager::instance.get();
  ASSERT_TRUE(placed);
  QVADManager::setShowVideo(world(), [] {});
  EXPECT_EQ(managerObjects(), 1);
  EXPECT_EQ(host.calls().back().args, kVideoCall);

  loadScene("Level", R"([{"name": "QV_RewardManager", "components": [{"kind": "QVRewardManager"}]}])");
  EXPECT_EQ(QVRewardManager::instance.get(), placed);
  EXPECT_EQ(managerObjects(), 1);
}

TEST_F(RewardTest, ARewardForADestroyedRequesterIsDroppedWithALogLine) {
  recordingHost();
  loadScene("Level", R"([{"name": "LevelManager", "components": [{"kind": "Requester"}]}])");
  Requester* r = world().findAll<Requester>().front();
  r->Ask();
  newLines();
  // The reload destroys the first requester, so `r` must not be used from here on. The new one has
  // the same name and kind but never asked.
  loadScene("Level", R"([{"name": "LevelManager", "components": [{"kind": "Requester"}]}])");  // reloaded while the video plays
  Requester* again = world().findAll<Requester>().front();
  answer();
  EXPECT_EQ(again->rewarded, 0);
  EXPECT_EQ(newLines(), (std::vector<std::string>{"Reward dropped: its requester was destroyed before the video ended"}));
  // A dropped reward is also cleared, so a further answer cannot find it again.
  EXPECT_FALSE(QVRewardManager::rewardAction);

  // A live requester gets its reward.
  again->Ask();
  answer();
  EXPECT_EQ(again->rewarded, 1);
}

TEST_F(RewardTest, AnActionThatFailsStaysPendingAndRunsAgainOnTheNextAnswer) {
  recordingHost();
  int attempts = 0;
  QVADManager::setShowVideo(world(), [&] {
    // Fails on the first attempt only. The first answer leaves the action pending, the second
    // completes it, and the third finds nothing, so attempts stays at 2.
    if (++attempts == 1) throw std::runtime_error("revive failed");
  });
  newLines();
  answer();
  EXPECT_EQ(newLines(), (std::vector<std::string>{"Reward action failed, it stays pending: revive failed"}));
  EXPECT_TRUE(QVRewardManager::rewardAction);
  answer();
  answer();
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(QVRewardManager::rewardAction);
}

}  // namespace
}  // namespace jr
