// Host calls and host messages: references released on every path, delivery rules.

#include <gtest/gtest.h>

#include <thread>

#include "support/test_world.h"

namespace jr {
namespace {

// Offers one method of each shape that delivery has to tell apart: no argument, a string, an int,
// and one name with two overloads. Each call is appended to `got`, so tests can check order as
// well as arrival.
class Receiver : public Component {
 public:
  std::vector<std::string> got;
  void RewardCallBack() { got.push_back("RewardCallBack"); }
  void setEmail(std::string v) { got.push_back("setEmail " + v); }
  void Count(int) { got.push_back("Count"); }
  void ShowTip() { got.push_back("ShowTip()"); }
  void ShowTip(std::string info) { got.push_back("ShowTip(" + info + ")"); }
  static void reflect(KindBuilder<Receiver>& k) {
    k.method("RewardCallBack", &Receiver::RewardCallBack).method("setEmail", &Receiver::setEmail).method("Count", &Receiver::Count);
    // The casts pick one overload each; a plain &Receiver::ShowTip would be ambiguous and would
    // not compile. Both go in under the same name.
    k.method("ShowTip", static_cast<void (Receiver::*)()>(&Receiver::ShowTip));
    k.method("ShowTip", static_cast<void (Receiver::*)(std::string)>(&Receiver::ShowTip));
  }
};

TEST(HostCall, BothReferencesAreReleasedOnSuccessAndOnEveryFailure) {
  RecordingHost host;
  host.addMethod("ShowVideo", 3);
  host.throwOn("Boom");
  host.addMethod("Boom", 0);
  EXPECT_TRUE(callHost(host, "ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}));
  EXPECT_FALSE(callHost(host, "ShowVideo", {}));  // no zero-argument method of that name
  EXPECT_FALSE(callHost(host, "Boom"));
  host.setActivityMissing(true);
  // Three arguments match the method that succeeded above, so only the missing activity can make
  // this call fail.
  EXPECT_FALSE(callHost(host, "ShowVideo", {"a", "b", "c"}));
  EXPECT_EQ(host.liveRefs(), 0);
  // The sum is 2 for the success, 2 for the wrong argument count, 2 for the throw and 1 for the
  // missing activity.
  EXPECT_EQ(host.acquiredRefs(), 7);  // two per call, one when the activity was missing
  EXPECT_EQ(host.calls().front(), (RecordingHost::Call{"ShowVideo", {"QV_RewardManager", "RewardCallBack", ""}}));
  EXPECT_FALSE(callHost(*std::make_unique<NoHost>(), "ShowADOnPause"));
}

// The object's name is the address that host messages use, so it must match the name in each
// message. One frame runs first, so the tests begin with a receiver that has already been through
// a frame.
struct HostMessageTest : ::testing::Test {
  test::TestWorld tw;
  Receiver* r = nullptr;
  HostMessageTest() {
    tw.registry.add<Receiver>("Receiver");
    r = tw->createObject("QV_RewardManager").addComponent<Receiver>();
    tw->frame(0.02f);
  }
};

TEST_F(HostMessageTest, MessagesFromOtherThreadsArriveAtTheNextFrameOnTheMainThread) {
  std::thread t([q = &tw->hostMessages()] {
    q->post("QV_RewardManager", "RewardCallBack", "ignored");
    q->post("QV_RewardManager", "setEmail", "1234567890");
  });
  // Joining first means both messages are already posted when `got` is found empty, which shows
  // that they wait for the frame and are not merely late.
  t.join();
  EXPECT_TRUE(r->got.empty());
  tw->frame(0.02f);
  EXPECT_EQ(r->got, (std::vector<std::string>{"RewardCallBack", "setEmail 1234567890"}));
}

TEST_F(HostMessageTest, AMethodOfferedWithAndWithoutAStringGetsNothingForAnEmptyString) {
  tw->deliverHostMessage({"QV_RewardManager", "ShowTip", ""});
  tw->deliverHostMessage({"QV_RewardManager", "ShowTip", "健康"});
  // setEmail has no version without an argument, so its string version is still called.
  tw->deliverHostMessage({"QV_RewardManager", "setEmail", ""});
  EXPECT_EQ(r->got, (std::vector<std::string>{"ShowTip()", "ShowTip(健康)", "setEmail "}));
}

// Count exists but takes an int, and the text "3" is not converted for it; it is reported just
// like a method that is missing.
TEST_F(HostMessageTest, UnknownObjectsMethodsAndNonStringMethodsAreLoggedAndIgnored) {
  struct Case {
    HostMessage m;
    std::string line;
  };
  const Case cases[] = {
      {{"Nobody", "RewardCallBack", ""}, "Host message \"RewardCallBack\" ignored: no active object named \"Nobody\""},
      {{"QV_RewardManager", "Explode", ""}, "Host message ignored: \"QV_RewardManager\" has no method \"Explode\""},
      {{"QV_RewardManager", "Count", "3"}, "Host message ignored: \"QV_RewardManager\" has no method \"Count\""},
  };
  for (const Case& c : cases) {
    tw->deliverHostMessage(c.m);
    EXPECT_EQ(tw->log().lines().back(), c.line);
  }
  // The name and method are valid here, so only the inactive object can stop the delivery. `got`
  // is checked once at the end and so covers the three cases above too.
  r->object().setActive(false);
  tw->deliverHostMessage({"QV_RewardManager", "RewardCallBack", ""});
  EXPECT_TRUE(r->got.empty());
}

// Addresses the object directly instead of by name. Both receivers sit on the same object and each
// must be called exactly once.
TEST_F(HostMessageTest, SendMessageReachesEveryComponentThatHasTheMethod) {
  auto* second = r->object().addComponent<Receiver>();
  tw->sendMessage(r->object(), "setEmail", Value{std::string("x")});
  EXPECT_EQ(r->got, (std::vector<std::string>{"setEmail x"}));
  EXPECT_EQ(second->got, (std::vector<std::string>{"setEmail x"}));
  tw->sendMessage(r->object(), "Missing", Value{std::string("x")});
  EXPECT_EQ(tw->log().lines().back(), "SendMessage \"Missing\" has no receiver on \"QV_RewardManager\"");
}

}  // namespace
}  // namespace jr
