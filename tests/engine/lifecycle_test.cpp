// The frame loop's order and the component lifecycle.

#include <gtest/gtest.h>

#include "engine/codec.h"
#include "support/test_world.h"

namespace jr {
namespace {

/// Writes every hook it receives to a shared journal.
class Probe : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label = "p";
  void note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onStep() override { note("step"); }
  void onFrame() override { note("frame"); }
  void onLateFrame() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() { note("ping"); }
  static void reflect(KindBuilder<Probe>& k) {
    k.field("label", &Probe::label);
    k.method("Ping", &Probe::Ping);
  }
};

/// Waits for the next physics step inside a routine and notes when it resumes.
class StepWaiter : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  void onStart() override { startRoutine(run()); }
  Routine run() {
    while (true) {
      co_await nextStep();
      journal->push_back("routine-after-step");
    }
  }
};

struct LifecycleTest : ::testing::Test {
  test::TestWorld tw;
  std::vector<std::string> journal;
  LifecycleTest() {
    tw.registry.add<Probe>("Probe");
    tw.registry.add<StepWaiter>("StepWaiter");
  }
  Probe* probe(SceneObject& o, const std::string& label) {
    auto* p = o.addComponent<Probe>();
    p->journal = &journal;
    p->label = label;
    return p;
  }
};

TEST_F(LifecycleTest, HooksOfOneFrameRunInTheFrameOrder) {
  SceneObject& o = tw->createObject("o");
  // The component's journal is set after creation, so only later hooks are seen.
  auto* p = o.addComponent<Probe>();
  p->journal = &journal;
  p->label = "p";
  auto* w = o.addComponent<StepWaiter>();
  w->journal = &journal;
  tw->frame(0.02f);  // start, one step, frame, late
  tw->frame(0.02f);
  // The routine began waiting in the start stage, so the first step already resumes it, after the
  // step's hooks.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:start", "p:step", "routine-after-step", "p:frame", "p:late", "p:step",
                                               "routine-after-step", "p:frame", "p:late"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectIsCreatedWhenFirstActivated) {
  SceneObject& o = tw->createObject("o");
  o.setActive(false);
  probe(o, "a");
  EXPECT_TRUE(journal.empty());
  o.setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable"}));
  o.setActive(false);
  o.setActive(true);
  EXPECT_EQ(journal.back(), "a:enable");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:create"), 1);
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndEmptiesRefs) {
  SceneObject& o = tw->createObject("o");
  SceneObject& child = tw->createObject("child", &o.transform());
  Probe* p = probe(child, "c");
  Ref<Probe> ref(p);
  Ref<SceneObject> objRef(&o);
  tw->frame(0.02f);
  journal.clear();
  tw->destroy(o);
  EXPECT_TRUE(ref);  // still there for the rest of the frame
  tw->frame(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(objRef == nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:step", "c:frame", "c:late", "c:disable", "c:destroy"}));
}

}  // namespace
}  // namespace jr
