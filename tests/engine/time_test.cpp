// Time scale and the fixed-step loop: no value of the scale or the step makes a frame endless.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_world.h"

namespace jr {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TimeScale, IsBoundedWhereverItIsSetAndAnOutOfRangeValueIsSaidOnce) {
  struct Case {
    float asked;
    float used;          // the scale afterwards, from 0.5
    const char* line;    // nullptr: none
  };
  const Case cases[] = {
      {0, 0, nullptr},
      {2.5f, 2.5f, nullptr},
      {100, 100, nullptr},
      {100.5f, 100, "Time scale 100.5 is out of range (0 to 100); using 100"},
      {1e30f, 100, "Time scale 1e+30 is out of range (0 to 100); using 100"},
      {kInf, 100, "Time scale Infinity is out of range (0 to 100); using 100"},
      {-3, 0, "Time scale -3 is out of range (0 to 100); using 0"},
      {kNaN, 0.5f, "Time scale NaN is out of range (0 to 100); using 0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    test::TestWorld tw;
    tw->time().setTimeScale(0.5f);
    tw->time().setTimeScale(c.asked);
    EXPECT_EQ(tw->time().timeScale(), c.used);
    tw->runFrames(3, 1.f / 60.f);
    if (c.line) {
      EXPECT_EQ(tw->log().lines(), std::vector<std::string>{c.line});
    } else {
      EXPECT_TRUE(tw->log().lines().empty());
    }
    EXPECT_TRUE(std::isfinite(tw->time().time()));
  }
}

TEST(FixedStep, AFrameRunsAtMostItsBoundOfStepsAndSaysOnceThatTheRestWasSkipped) {
  test::TestWorld tw;
  tw->time().setTimeScale(100);
  tw->time().setFixedDeltaTime(1e-6f);  // a third of a second is 333,333 steps
  tw->time().setFixedDeltaTime(kNaN);   // refused: the step stays
  tw->time().setFixedDeltaTime(kInf);
  EXPECT_EQ(tw->time().fixedDeltaTime(), 1e-6f);
  for (int i = 0; i < 5; ++i) tw->frame(1.f / 3.f);
  EXPECT_EQ(tw->time().stepCount(), 5u * Time::kMaxStepsPerFrame);
  ASSERT_EQ(tw->log().lines().size(), 1u);
  EXPECT_EQ(tw->log().lines()[0].rfind("Physics steps dropped: after 100 steps of 1e-06 s in one frame, ", 0), 0u)
      << tw->log().lines()[0];
  // Caught up again: a later backlog is said again.
  tw->time().setTimeScale(0);
  tw->time().setFixedDeltaTime(0.02f);
  tw->frame(1.f / 60.f);
  tw->time().setTimeScale(100);
  tw->time().setFixedDeltaTime(1e-6f);
  tw->frame(1.f / 3.f);
  EXPECT_EQ(tw->log().lines().size(), 2u);
}

TEST(FixedStep, NormalFramesRunEveryStepDue) {
  test::TestWorld tw;
  tw->time().setTimeScale(100);  // 1.67 s of game time per frame: 83 steps, all run
  tw->runFrames(6, 1.f / 60.f);
  EXPECT_EQ(tw->time().stepCount(), 500u);
  EXPECT_TRUE(tw->log().lines().empty());
}

TEST(Frame, AFrameTimeThatIsNotANumberCountsAsNoTime) {
  test::TestWorld tw;
  tw->frame(kNaN);
  tw->frame(kInf);
  tw->frame(-1);
  EXPECT_EQ(tw->time().unscaledTime(), 0);
  EXPECT_EQ(tw->time().frameCount(), 3u);
}

}  // namespace
}  // namespace jr
