// The host watcher: told of every call through callHost (with why it failed) and of every host
// message as it is delivered, before the receiving method runs; it keeps watching a new bridge.

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace jr {
namespace {

struct Watcher : HostWatcher {
  std::vector<std::string> seen;
  void hostDecided(const HostOutcome& o) override { seen.push_back("decided " + std::string(o.result)); }
  void hostEvent(const std::string& method, const HostOutcome& o) override {
    seen.push_back("event " + method + " " + std::string(o.result));
  }
  void hostCalled(const std::string& method, const std::vector<std::string>& args, std::string_view failure) override {
    seen.push_back("call " + method + "/" + std::to_string(args.size()) + (failure.empty() ? "" : " failed: " + std::string(failure)));
  }
  void hostMessage(const HostMessage& m, const std::vector<const Component*>& reached, std::string_view why) override {
    std::string took;
    for (const Component* c : reached) took += " " + c->kind().name;
    seen.push_back("message " + m.object + "." + m.method + took + (why.empty() ? "" : " ignored: " + std::string(why)));
  }
};

/// Takes "Ping" and says so to the same list, so the order of telling and running shows.
class Pinged : public Component {
 public:
  std::vector<std::string>* seen = nullptr;
  void Ping() { seen->push_back("Ping runs"); }
  static void reflect(KindBuilder<Pinged>& k) { k.method("Ping", &Pinged::Ping); }
};

/// A bridge that throws something that is not a std::exception.
class OddHost final : public HostBridge {
 public:
  HostRef playerClass() override { return HostRef(this, 1); }
  HostRef currentActivity(const HostRef&) override { return HostRef(this, 2); }
  void callVoid(const HostRef&, const std::string&, const std::vector<std::string>&) override { throw 42; }

 protected:
  void release(std::uint64_t, void*) override {}
};

TEST(HostWatcher, HearsEveryCallAndWhyItFailedAlsoOnANewBridge) {
  test::TestWorld tw;
  Watcher w;
  tw->watchHost(&w);
  EXPECT_FALSE(callHost(tw->host(), "ShowADOnPause"));
  auto recording = std::make_unique<RecordingHost>();
  recording->addMethod("ShowVideo", 3);
  tw->setHost(std::move(recording));
  EXPECT_TRUE(callHost(tw->host(), "ShowVideo", {"a", "b", "c"}));
  EXPECT_FALSE(callHost(tw->host(), "ShowVideo"));
  tw->setHost(std::make_unique<OddHost>());
  EXPECT_FALSE(callHost(tw->host(), "ShowOPPO"));  // caught like any other failure
  tw->watchHost(nullptr);
  EXPECT_FALSE(callHost(tw->host(), "ShowVIVO"));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"call ShowADOnPause/0 failed: no host activity", "call ShowVideo/3",
                                              "call ShowVideo/0 failed: no method ShowVideo taking 0 strings",
                                              "call ShowOPPO/0 failed: the host call failed"}));
}

TEST(HostWatcher, HearsEachMessageBeforeItsMethodRunsAndWhyOneWasIgnored) {
  test::TestWorld tw;
  tw.registry.add<Pinged>("Pinged");
  Watcher w;
  tw->watchHost(&w);
  SceneObject& o = tw->createObject("Target");
  o.addComponent<Pinged>()->seen = &w.seen;
  o.addComponent<Pinged>()->seen = &w.seen;
  tw->frame(0.02f);
  tw->hostMessages().post("Target", "Ping", "");
  tw->hostMessages().post("Target", "Pong", "");
  tw->hostMessages().post("Nobody", "Ping", "");
  tw->frame(0.02f);
  EXPECT_EQ(w.seen, (std::vector<std::string>{"message Target.Ping Pinged Pinged", "Ping runs", "Ping runs",
                                              "message Target.Pong ignored: no method of that name",
                                              "message Nobody.Ping ignored: no active object of that name"}));
}

}  // namespace
}  // namespace jr
