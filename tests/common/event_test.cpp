/*
 * Checks an event that keeps two lists: persistent entries, which pair a call description with an
 * optional callable, and listeners added from code under an id. Invoking runs the bound persistent
 * entries first and then the code listeners, in the order they were added. Most tests let
 * listeners append to a trace, so that order, skips and repeats show in one comparison. The harder
 * cases change the lists while an invoke is running, or copy and move the whole event.
 */
#include "common/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace jr {
namespace {

using Trace = std::vector<std::string>;

// Builds a description alone. Whether the entry does anything on invoke depends on the callable
// given beside it.
PersistentCall call(std::string method, CallArgument arg = {}) {
  return PersistentCall{"Canvas/Button", "LevelManager", std::move(method), std::move(arg)};
}

TEST(EventTest, PersistentListenersRunBeforeCodeListenersInOrder) {
  Trace trace;
  EventInt e;
  e.addListener([&](int v) { trace.push_back("code1:" + std::to_string(v)); });
  e.addPersistent(call("A"), [&](int v) { trace.push_back("p1:" + std::to_string(v)); });
  e.addListener([&](int v) { trace.push_back("code2:" + std::to_string(v)); });
  e.addPersistent(call("B"));  // unresolved: skipped
  e.addPersistent(call("C"), [&](int v) { trace.push_back("p3:" + std::to_string(v)); });
  e.invoke(7);
  EXPECT_EQ(trace, (Trace{"p1:7", "p3:7", "code1:7", "code2:7"}));
  // The unresolved entry B is skipped on invoke but still counted, so the count is 3 although two
  // persistent entries ran.
  EXPECT_EQ(e.persistentCount(), 3u);
  EXPECT_EQ(e.listenerCount(), 2u);
}

TEST(EventTest, BindingAPersistentListenerLater) {
  Trace trace;
  Event0 e;
  e.addPersistent(call("Relive"));
  e.invoke();
  EXPECT_TRUE(trace.empty());
  // An entry can be bound in place after it was added. The lambda reads the method name back from
  // the entry, which shows that binding leaves the description intact.
  e.persistent()[0].bound = [&] { trace.push_back(e.persistent()[0].call.method); };
  e.invoke();
  EXPECT_EQ(trace, (Trace{"Relive"}));
}

TEST(EventTest, RemoveListenerAndRemoveAll) {
  Trace trace;
  EventBool e;
  e.addPersistent(call("P"), [&](bool b) { trace.push_back(b ? "P+" : "P-"); });
  const auto a = e.addListener([&](bool) { trace.push_back("a"); });
  const auto b = e.addListener([&](bool) { trace.push_back("b"); });
  EXPECT_NE(a, b);
  e.removeListener(a);
  e.removeListener(12345);  // unknown id: no effect
  e.invoke(true);
  EXPECT_EQ(trace, (Trace{"P+", "b"}));
  trace.clear();
  e.removeAllListeners();
  e.invoke(false);
  EXPECT_EQ(trace, (Trace{"P-"}));  // persistent listeners stay
  EXPECT_EQ(e.listenerCount(), 0u);
  EXPECT_EQ(e.persistentCount(), 1u);
}

TEST(EventTest, ListenerAddedDuringInvokeWaitsForTheNextInvoke) {
  Trace trace;
  Event0 e;
  // Without this flag the second invoke would add another listener, and the list would grow with
  // every call.
  bool added = false;
  e.addListener([&] {
    trace.push_back("first");
    if (!added) {
      added = true;
      e.addListener([&] { trace.push_back("late"); });
    }
  });
  e.invoke();
  EXPECT_EQ(trace, (Trace{"first"}));
  e.invoke();
  EXPECT_EQ(trace, (Trace{"first", "first", "late"}));
}

TEST(EventTest, ListenerRemovedDuringInvokeIsSkippedIfNotYetReached) {
  Trace trace;
  Event0 e;
  // The ids are declared ahead and captured by reference, because the second listener needs the id
  // of the third before that one is added.
  Event0::ListenerId first = 0;
  Event0::ListenerId third = 0;
  first = e.addListener([&] { trace.push_back("first"); });
  e.addListener([&] {
    trace.push_back("second");
    e.removeListener(third);  // not reached yet: skipped
    e.removeListener(first);  // already ran
  });
  third = e.addListener([&] { trace.push_back("third"); });
  e.addListener([&] { trace.push_back("fourth"); });
  e.invoke();
  EXPECT_EQ(trace, (Trace{"first", "second", "fourth"}));
  // Two of the four were removed during the run. Taking out the first, which stands before the
  // running listener, must not make the loop skip or repeat the fourth.
  EXPECT_EQ(e.listenerCount(), 2u);
  trace.clear();
  e.invoke();
  EXPECT_EQ(trace, (Trace{"second", "fourth"}));
}

TEST(EventTest, ListenerMayRemoveItselfAndEverythingWhileRunning) {
  Trace trace;
  Event0 e;
  // The listener holds its own copy of this pointer, and the reset below makes it the sole owner.
  // If removal destroyed the running listener at once, the text would be gone before it is read.
  auto text = std::make_shared<std::string>("self");
  Event0::ListenerId self = 0;
  self = e.addListener([&, text] {
    e.removeListener(self);
    e.removeAllListeners();
    trace.push_back(*text);  // the running listener's captures are still alive
  });
  e.addListener([&] { trace.push_back("never"); });
  text.reset();
  e.invoke();
  // The second run finds no listeners, so the trace still holds a single entry.
  e.invoke();
  EXPECT_EQ(trace, (Trace{"self"}));
  EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(EventTest, NestedInvokeSeesTheSameRules) {
  Trace trace;
  EventInt e;
  Event0::ListenerId second = 0;
  e.addListener([&](int depth) {
    trace.push_back("a" + std::to_string(depth));
    // The depth check ends the recursion. At depth 0 the listener removes b and invokes again, so
    // a1 and c1 run inside a0; the outer run then goes on to c0, and b is skipped at both levels.
    if (depth == 0) {
      e.removeListener(second);
      e.invoke(1);
    }
  });
  second = e.addListener([&](int depth) { trace.push_back("b" + std::to_string(depth)); });
  e.addListener([&](int depth) { trace.push_back("c" + std::to_string(depth)); });
  e.invoke(0);
  EXPECT_EQ(trace, (Trace{"a0", "a1", "c1", "c0"}));
  EXPECT_EQ(e.listenerCount(), 2u);
}

TEST(EventTest, CopyKeepsDescriptionsButNotCallables) {
  Trace trace;
  EventVector2 original;
  original.addPersistent(call("Move", Vector2{1, 2}), [&](Vector2) { trace.push_back("bound"); });
  original.addPersistent(call("Stop", ObjectPath{"Player"}));
  original.addListener([&](Vector2) { trace.push_back("code"); });

  // Copying takes the descriptions with their arguments and leaves the callables and code
  // listeners behind. The copy therefore has two entries and does nothing on invoke until they are
  // bound.
  EventVector2 copy(original);
  ASSERT_EQ(copy.persistentCount(), 2u);
  EXPECT_EQ(copy.persistent()[0].call, original.persistent()[0].call);
  EXPECT_EQ(std::get<Vector2>(copy.persistent()[0].call.argument), (Vector2{1, 2}));
  EXPECT_EQ(std::get<ObjectPath>(copy.persistent()[1].call.argument).path, "Player");
  EXPECT_FALSE(copy.persistent()[0].bound);
  EXPECT_EQ(copy.listenerCount(), 0u);
  copy.invoke({0, 0});
  EXPECT_TRUE(trace.empty());

  EventVector2 assigned;
  // Assignment also drops what the target had: this listener must neither survive nor run.
  assigned.addListener([&](Vector2) { trace.push_back("replaced"); });
  assigned = original;
  EXPECT_EQ(assigned.listenerCount(), 0u);
  EXPECT_EQ(assigned.persistentCount(), 2u);
  assigned.invoke({0, 0});
  EXPECT_TRUE(trace.empty());

  // The source keeps its callables after being copied twice.
  original.invoke({0, 0});
  EXPECT_EQ(trace, (Trace{"bound", "code"}));
}

TEST(EventTest, MoveKeepsEverything) {
  Trace trace;
  EventFloat source;
  source.addPersistent(call("SetVolume"), [&](float v) { trace.push_back("p" + std::to_string(int(v))); });
  source.addListener([&](float v) { trace.push_back("c" + std::to_string(int(v))); });
  // Unlike a copy, a move carries bound callables and code listeners along, in construction and in
  // assignment alike.
  EventFloat moved(std::move(source));
  moved.invoke(3.f);
  EXPECT_EQ(trace, (Trace{"p3", "c3"}));
  EventFloat target;
  target = std::move(moved);
  target.invoke(4.f);
  EXPECT_EQ(trace, (Trace{"p3", "c3", "p4", "c4"}));
}

}  // namespace
}  // namespace jr
