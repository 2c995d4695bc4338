// Whose code runs: every hook, delayed call, routine and message runs with its component as the
// acting one, frames nest, and nothing acts between frames.

#include <gtest/gtest.h>

#include "engine/acting.h"
#include "support/test_world.h"

namespace jr {
namespace {

/// "a" or, nested, "b<a": the acting components' objects, innermost first.
std::string chain(const World& world) {
  std::string out;
  for (const ActingFrame* f = world.acting(); f; f = f->outer) out += (out.empty() ? "" : "<") + f->component->object().name();
  return out.empty() ? "-" : out;
}

/// Notes, in every hook, who the engine says is acting.
class Actor : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  Actor* peer = nullptr;  // told something from this actor's onFrame, once
  void note(const std::string& hook) {
    if (journal) journal->push_back(object().name() + "." + hook + ":" + chain(world()));
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override {
    note("start");
    invokeLater("Ping", 0.f);
    startRoutine(wait());
  }
  void onStep() override { note("step"); }
  void onFrame() override {
    note("frame");
    if (Actor* p = std::exchange(peer, nullptr)) {
      world().sendMessage(p->object(), "Ping");
      p->startRoutine(p->wait());
    }
  }
  void onLateFrame() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() { note("ping"); }
  Routine wait() {
    note("routine");
    co_await nextFrame();
    note("routine resumed");
  }
  static void reflect(KindBuilder<Actor>& k) { k.method("Ping", &Actor::Ping); }
};

struct ActingTest : ::testing::Test {
  test::TestWorld tw;
  std::vector<std::string> journal;
  ActingTest() { tw.registry.add<Actor>("Actor"); }
  Actor* actor(const std::string& name) {
    SceneObject& o = tw->createObject(name);
    o.setActive(false);
    auto* a = o.addComponent<Actor>();
    a->journal = &journal;
    return a;
  }
};

TEST_F(ActingTest, EveryHookRunsAsItsOwnComponentAndNothingActsBetweenFrames) {
  Actor* a = actor("a");
  EXPECT_EQ(tw->acting(), nullptr);
  a->object().setActive(true);  // create, enable
  tw->frame(0.02f);             // start, step, frame, late
  tw->frame(0.02f);             // step, frame, the routine resumed, the delayed call, late
  EXPECT_EQ(tw->acting(), nullptr);
  tw->sendMessage(a->object(), "Ping");
  tw->destroy(a->object());
  tw->frame(0.02f);
  EXPECT_EQ(tw->acting(), nullptr);
  // The routine's first part runs inside the start hook that started it; the delayed call, due at
  // once, waits for the next frame's stage.
  const std::vector<std::string> expected{
      "a.create:a", "a.enable:a", "a.start:a", "a.routine:a<a", "a.step:a",  "a.frame:a",   "a.late:a",
      "a.step:a",   "a.frame:a",  "a.routine resumed:a", "a.ping:a", "a.late:a",  "a.ping:a",
      "a.step:a",   "a.frame:a",  "a.late:a",  "a.disable:a", "a.destroy:a"};
  EXPECT_EQ(journal, expected);
}

TEST_F(ActingTest, WhatAHookSetsOffRunsInsideItsFrame) {
  Actor* a = actor("a");
  Actor* b = actor("b");
  a->object().setActive(true);
  b->object().setActive(true);
  tw->frame(0.02f);
  tw->frame(0.02f);  // their own routines and delayed calls are done
  journal.clear();
  a->peer = b;
  tw->frame(0.02f);
  // a's frame hook sends b a message and starts a routine on b: both run as b inside a; the
  // routine's later part runs as b alone.
  const std::vector<std::string> expected{"a.step:a", "b.step:b", "a.frame:a", "b.ping:b<a", "b.routine:b<a", "b.frame:b",
                                          "a.late:a", "b.late:b"};
  EXPECT_EQ(journal, expected);
  journal.clear();
  tw->frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.step:a", "b.step:b", "a.frame:a", "b.frame:b", "b.routine resumed:b",
                                               "a.late:a", "b.late:b"}));
}

TEST(ActingFrame, TheControlIsTheOutermostPress) {
  test::TestWorld tw;
  tw.registry.add<Actor>("Actor");
  auto* button = tw->createObject("button").addComponent<Actor>();
  auto* handler = tw->createObject("handler").addComponent<Actor>();
  auto* inner = tw->createObject("inner").addComponent<Actor>();
  EXPECT_EQ(tw->acting(), nullptr);
  {
    ActingAs pressed(tw->actingTop(), *button, true);
    ActingAs listener(tw->actingTop(), *handler);
    ActingAs nested(tw->actingTop(), *inner, true);  // a press inside another press
    EXPECT_EQ(tw->acting()->component, inner);
    EXPECT_EQ(tw->acting()->control(), button);
    EXPECT_EQ(chain(*tw), "inner<handler<button");
  }
  EXPECT_EQ(tw->acting(), nullptr);
  ActingAs alone(tw->actingTop(), *handler);
  EXPECT_EQ(tw->acting()->control(), nullptr);
}

}  // namespace
}  // namespace jr
