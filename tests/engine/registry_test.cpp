// The registry finds a kind's reset of its process-wide statics the way it finds its reflection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry.h"

namespace jr {
namespace {

std::vector<std::string> resets;  // which kind's resetStatics ran, in order

class Counter : public Component {
 public:
  static int count;
  static void resetStatics() {
    count = 0;
    resets.push_back("Counter");
  }
};
int Counter::count = 0;

class Flag : public Component {
 public:
  static bool raised;
  static void resetStatics() {
    raised = false;
    resets.push_back("Flag");
  }
};
bool Flag::raised = false;

/// Inherits Counter's statics (and so their reset).
class SubCounter : public Counter {};

/// No statics.
class Plain : public Component {};

// Passed by name to resetKindStatics below. Flag is left out here, which lets a test see that a
// kind outside the registration keeps its value.
void registerCounterAndPlain(Registry& registry) {
  registry.add<Plain>("Plain");
  registry.add<Counter>("Counter");
}

// The journal is a process-wide variable that outlives a test, so it is emptied before each one.
// Otherwise the order checks would also see the resets of earlier tests.
struct RegistryStatics : ::testing::Test {
  RegistryStatics() { resets.clear(); }
};

TEST_F(RegistryStatics, AKindWithResetStaticsHasItAndOneWithoutHasNone) {
  Registry r;
  r.add<Plain>("Plain");
  r.add<Counter>("Counter");
  r.add<SubCounter>("SubCounter");
  EXPECT_EQ(r.find("Plain")->resetStatics, nullptr);
  EXPECT_EQ(r.find("Counter")->resetStatics, &Counter::resetStatics);
  // SubCounter declares no reset of its own. Name lookup finds the inherited static function, so
  // both kinds hold the same address.
  EXPECT_EQ(r.find("SubCounter")->resetStatics, &Counter::resetStatics);
}

TEST_F(RegistryStatics, ResetStaticsRunsEveryKindsResetInRegistrationOrder) {
  Registry r;
  r.add<Flag>("Flag");
  r.add<Plain>("Plain");
  r.add<Counter>("Counter");
  Counter::count = 5;
  Flag::raised = true;
  r.resetStatics();
  EXPECT_EQ(Counter::count, 0);
  EXPECT_FALSE(Flag::raised);
  // Plain sits between the two in the registration and adds nothing to the journal.
  EXPECT_EQ(resets, (std::vector<std::string>{"Flag", "Counter"}));
}

TEST_F(RegistryStatics, ResetKindStaticsResetsOnlyTheKindsOfTheGivenRegistration) {
  Counter::count = 3;
  Flag::raised = true;
  resetKindStatics(registerCounterAndPlain);
  EXPECT_EQ(Counter::count, 0);
  EXPECT_TRUE(Flag::raised);
  EXPECT_EQ(resets, std::vector<std::string>{"Counter"});
  // Nothing in this test resets Flag, and the static outlives the test, so it is lowered by hand.
  Flag::raised = false;
}

}  // namespace
}  // namespace jr
