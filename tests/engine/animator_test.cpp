// The animator: named states, no restart of the current state, the change count.

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "support/presentation_fixture.h"

namespace jr {
namespace {

// The object is named "player" because the refusal message quotes that name; the raw pointer is
// for use while pw lives.
struct AnimatorTest : ::testing::Test {
  test::PresentationWorld pw;
  Animator* animator = nullptr;
  AnimatorTest() {
    SceneObject& o = pw.world().createObject("player");
    animator = o.addComponent<Animator>();
  }
};

TEST_F(AnimatorTest, PlayingTheCurrentStateDoesNotRestartIt) {
  animator->play("跑步");
  pw.world().runFrames(30, 0.02f);
  const float running = animator->stateTime();
  EXPECT_NEAR(running, 0.6f, 1e-4f);
  // Ten more steps of 0.02 s take the clock from 0.6 to 0.8; a play that restarted the state would
  // leave only 0.02 on it.
  for (int i = 0; i < 10; ++i) {
    animator->play("跑步");  // requested every physics step by the player
    pw.world().frame(0.02f);
  }
  EXPECT_EQ(animator->currentState(), "跑步");
  EXPECT_EQ(animator->stateChanges(), 1u);
  EXPECT_NEAR(animator->stateTime(), 0.8f, 1e-4f);
  animator->play("跳跃");
  EXPECT_EQ(animator->currentState(), "跳跃");
  EXPECT_FLOAT_EQ(animator->stateTime(), 0);
  animator->play("待机");
  animator->play("跑步");
  // Run, jump, idle and run again make 4: a change counts even when no frame passes between two
  // plays.
  EXPECT_EQ(animator->stateChanges(), 4u);
}

TEST_F(AnimatorTest, UnknownStatesAreRefusedWhenTheStatesAreListed) {
  animator->states = {"跑步", "待机", "跳跃"};
  animator->play("待机");
  animator->play("飞");
  EXPECT_EQ(animator->currentState(), "待机");
  EXPECT_EQ(animator->stateChanges(), 1u);
  EXPECT_TRUE(pw.world().log().contains("Animator on \"player\" has no state \"飞\""));
}

TEST_F(AnimatorTest, EntryStateIsCurrentFromCreationAndNotCounted) {
  SceneObject& o = pw.world().createObject("door");
  // Inactive during setup, so entryState is filled in before activation makes it the current
  // state.
  o.setActive(false);
  auto* a = o.addComponent<Animator>();
  a->entryState = "closed";
  EXPECT_EQ(a->currentState(), "");
  o.setActive(true);
  EXPECT_EQ(a->currentState(), "closed");
  EXPECT_EQ(a->stateChanges(), 0u);
  // The entry state is already current, so this is no change.
  a->play("closed");
  EXPECT_EQ(a->stateChanges(), 0u);
}

}  // namespace
}  // namespace jr
