/*
 * Checks a list of callbacks keyed by the address of their owner: subscribe appends a handler,
 * raise calls them in turn, and unsubscribe or clear takes them out. Handlers append to a trace,
 * so one comparison shows both which ones ran and in what order. The later tests change the list
 * from inside a running handler, where a removal counts at once but an addition waits for the next
 * raise.
 */
#include "common/multicast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jr {
namespace {

using Trace = std::vector<std::string>;

// Stand-ins for subscribing components: only their addresses matter.
struct Owner {
  std::string name;
};

TEST(MulticastTest, RaiseWithoutHandlersDoesNothing) {
  Multicast<int> m;
  EXPECT_TRUE(m.empty());
  m.raise(1);
  Owner a{"a"};
  int calls = 0;
  m.subscribe(&a, [&](int) { ++calls; });
  m.unsubscribe(&a);
  m.raise(2);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.size(), 0u);
}

TEST(MulticastTest, HandlersRunInSubscriptionOrderWithTheArgument) {
  Trace trace;
  Multicast<std::string> m;
  Owner a{"a"}, b{"b"}, c{"c"};
  for (Owner* o : {&b, &a, &c}) {
    // The owner pointer is captured by value because the loop variable is gone by the time raise
    // runs.
    m.subscribe(o, [&trace, o](const std::string& s) { trace.push_back(o->name + s); });
  }
  m.raise("!");
  EXPECT_EQ(trace, (Trace{"b!", "a!", "c!"}));
  EXPECT_EQ(m.size(), 3u);
}

TEST(MulticastTest, UnsubscribeRemovesThatOwnersMostRecentHandler) {
  Trace trace;
  Multicast<> m;
  Owner a{"a"}, b{"b"}, stranger{"x"};
  m.subscribe(&a, [&] { trace.push_back("a1"); });
  m.subscribe(&b, [&] { trace.push_back("b"); });
  m.subscribe(&a, [&] { trace.push_back("a2"); });
  m.unsubscribe(&stranger);  // no handler: no effect
  EXPECT_EQ(m.size(), 3u);
  // Takes out "a2", the newer of the two, so the owner stays subscribed through "a1" until the
  // second call.
  m.unsubscribe(&a);
  m.raise();
  EXPECT_EQ(trace, (Trace{"a1", "b"}));
  EXPECT_TRUE(m.subscribed(&a));
  m.unsubscribe(&a);
  EXPECT_FALSE(m.subscribed(&a));
  EXPECT_TRUE(m.subscribed(&b));
  m.unsubscribe(&a);  // none left: no effect
  EXPECT_EQ(m.size(), 1u);
}

TEST(MulticastTest, ChangesDuringRaiseApplyToLaterRaises) {
  Trace trace;
  Multicast<> m;
  Owner a{"a"}, b{"b"}, c{"c"}, late{"late"};
  m.subscribe(&a, [&] {
    trace.push_back("a");
    m.unsubscribe(&a);  // itself, while running
    m.unsubscribe(&b);  // not reached yet
    m.subscribe(&late, [&] { trace.push_back("late"); });
  });
  m.subscribe(&b, [&] { trace.push_back("b"); });
  m.subscribe(&c, [&] { trace.push_back("c"); });
  m.raise();
  EXPECT_EQ(trace, (Trace{"a", "c"}));
  trace.clear();
  m.raise();
  EXPECT_EQ(trace, (Trace{"c", "late"}));
}

TEST(MulticastTest, ClearDuringRaiseStopsTheRest) {
  Trace trace;
  Multicast<> m;
  Owner a{"a"}, b{"b"};
  m.subscribe(&a, [&] {
    trace.push_back("a");
    m.clear();
  });
  m.subscribe(&b, [&] { trace.push_back("b"); });
  m.raise();
  // This second raise finds an empty list, so the trace still holds a single "a".
  m.raise();
  EXPECT_EQ(trace, (Trace{"a"}));
  EXPECT_TRUE(m.empty());
  m.subscribe(&b, [&] { trace.push_back("b"); });
  m.raise();
  EXPECT_EQ(trace, (Trace{"a", "b"}));
}

}  // namespace
}  // namespace jr
