/*
 * Checks how a curve built from keys of time, value, in tangent and out tangent is evaluated
 * between, on and outside those keys. Expected values come from the cubic Hermite formula worked
 * out by hand, and the simple curve factories are held to the same arithmetic. The cases also fix
 * the behaviour at the edges: no keys, one key, NaN time, infinite tangents and keys supplied out
 * of order.
 */
#include "common/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace jr {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves) {
  const AnimationCurve empty;
  EXPECT_FLOAT_EQ(empty.evaluate(0.5f), 0.f);
  // The tangents of 1 must not matter here: following them from the key would give 105 at time 100
  // instead of 7.
  const AnimationCurve single({{2.f, 7.f, 1.f, 1.f}});
  for (float t : {-10.f, 2.f, 2.5f, 100.f}) EXPECT_FLOAT_EQ(single.evaluate(t), 7.f) << t;
}

TEST(AnimationCurveTest, ClampsOutsideTheKeys) {
  const AnimationCurve c = AnimationCurve::linear(1.f, 10.f, 3.f, 20.f);
  struct Case {
    float t;
    float expected;
  };
  // Times before the first key give its value and times after the last key give that one's. NaN
  // compares false with everything, and is expected to give the first value, 10.
  const std::vector<Case> cases = {
      {-5.f, 10.f}, {1.f, 10.f}, {3.f, 20.f}, {9.f, 20.f}, {std::nanf(""), 10.f},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(c.evaluate(k.t), k.expected) << k.t;
}

TEST(AnimationCurveTest, LinearCurveIsAStraightLine) {
  // The slope is (-6 - 2) / 4 = -2, and both inner tangents must carry it for the Hermite segment
  // to become a line.
  const AnimationCurve c = AnimationCurve::linear(0.f, 2.f, 4.f, -6.f);
  for (float t = 0.f; t <= 4.f; t += 0.25f) {
    EXPECT_NEAR(c.evaluate(t), 2.f - 2.f * t, 1e-5f) << t;
  }
  ASSERT_EQ(c.size(), 2u);
  EXPECT_FLOAT_EQ(c.keys()[0].outTangent, -2.f);
  EXPECT_FLOAT_EQ(c.keys()[1].inTangent, -2.f);
}

// Describes one segment from (0, 0) to (dt, 1); the test evaluates it at time s * dt.
struct HermiteCase {
  float outTangent0;  // of the key (0, 0)
  float inTangent1;   // of the key (dt, 1)
  float dt;
  float s;            // fraction of the segment
  float expected;
};

TEST(AnimationCurveTest, HermiteSegmentsUseTangentsScaledByTheSegmentLength) {
  // h00 = 2s^3-3s^2+1, h10 = s^3-2s^2+s, h01 = -2s^3+3s^2, h11 = s^3-s^2; at s = 0.5 they are
  // 0.5, 0.125, 0.5, -0.125 and at s = 0.25 they are 0.84375, 0.140625, 0.15625, -0.046875.
  const std::vector<HermiteCase> cases = {
      {0.f, 0.f, 1.f, 0.5f, 0.5f},
      {2.f, 0.f, 1.f, 0.5f, 0.75f},                 // 0.125*1*2 + 0.5
      {2.f, 4.f, 1.f, 0.5f, 0.25f},                 // 0.75 - 0.125*1*4
      {1.f, 0.f, 2.f, 0.5f, 0.75f},                 // 0.125*2*1 + 0.5
      {0.f, 0.f, 1.f, 0.25f, 0.15625f},
      {4.f, -2.f, 0.5f, 0.25f, 0.15625f + 0.140625f * 0.5f * 4.f + 0.046875f * 0.5f * 2.f},
  };
  for (const HermiteCase& c : cases) {
    // The outer tangents are 0 since they belong to no segment. In the last case the time is 0.25
    // * 0.5 = 0.125 and the sum is 0.15625 + 0.28125 + 0.046875 = 0.484375.
    const AnimationCurve curve({{0.f, 0.f, 0.f, c.outTangent0}, {c.dt, 1.f, c.inTangent1, 0.f}});
    EXPECT_NEAR(curve.evaluate(c.s * c.dt), c.expected, 1e-6f)
        << "out " << c.outTangent0 << " in " << c.inTangent1 << " dt " << c.dt << " s " << c.s;
  }
}

// An infinite tangent at either end, of either sign, holds the left value until the right key is
// reached. Put into the formula it would give infinity, or NaN where its weight is 0.
TEST(AnimationCurveTest, InfiniteTangentMakesAStep) {
  const AnimationCurve outStep({{0.f, 1.f, 0.f, kInf}, {1.f, 5.f, 0.f, 0.f}});
  const AnimationCurve inStep({{0.f, 1.f, 0.f, 0.f}, {1.f, 5.f, -kInf, 0.f}});
  for (const AnimationCurve* c : {&outStep, &inStep}) {
    EXPECT_FLOAT_EQ(c->evaluate(0.f), 1.f);
    EXPECT_FLOAT_EQ(c->evaluate(0.5f), 1.f);
    EXPECT_FLOAT_EQ(c->evaluate(0.999f), 1.f);
    EXPECT_FLOAT_EQ(c->evaluate(1.f), 5.f);
  }
}

TEST(AnimationCurveTest, KeysAreKeptSortedAndTheRightSegmentIsUsed) {
  // The keys arrive as 2, 0, 1, 3, so both the constructor and addKey have to order them.
  AnimationCurve c({{2.f, 0.f, -10.f, -10.f}, {0.f, 0.f, 10.f, 10.f}});
  c.addKey({1.f, 10.f, 0.f, 0.f});
  c.addKey({3.f, 5.f, 0.f, 0.f});
  ASSERT_EQ(c.size(), 4u);
  for (std::size_t i = 1; i < c.size(); ++i) EXPECT_LT(c.keys()[i - 1].time, c.keys()[i].time);
  // Each key's value is hit exactly, and the middle of (1,10)-(2,0) with tangents 0 and -10:
  // 0.5*10 + 0.5*0 - 0.125*1*(-10) = 6.25.
  EXPECT_FLOAT_EQ(c.evaluate(1.f), 10.f);
  EXPECT_FLOAT_EQ(c.evaluate(2.f), 0.f);
  EXPECT_FLOAT_EQ(c.evaluate(1.5f), 6.25f);
  // Segment (2,0)-(3,5) with tangents -10 and 0: 2.5 - 1.25 = 1.25.
  EXPECT_FLOAT_EQ(c.evaluate(2.5f), 2.5f + 0.125f * -10.f);
}

TEST(AnimationCurveTest, ConstantAndEaseInOut) {
  const AnimationCurve flat = AnimationCurve::constant(0.f, 2.f, 3.5f);
  for (float t : {0.f, 0.7f, 1.9f, 5.f}) EXPECT_FLOAT_EQ(flat.evaluate(t), 3.5f) << t;
  const AnimationCurve ease = AnimationCurve::easeInOut(0.f, 1.f, 2.f, 3.f);
  EXPECT_FLOAT_EQ(ease.evaluate(1.f), 2.f);
  // With zero tangents only the value weights count: a quarter of the way gives 1 + 2 * 0.15625 =
  // 1.3125, and three quarters mirrors it at 2.6875.
  EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 1.f + 2.f * 0.15625f);  // slow start
  EXPECT_FLOAT_EQ(ease.evaluate(1.5f), 3.f - 2.f * 0.15625f);  // slow end
  // The keys are listed backwards on purpose; equality holds because they are sorted on
  // construction.
  EXPECT_EQ(ease, AnimationCurve({{2.f, 3.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}}));
  EXPECT_NE(ease, flat);
}

}  // namespace
}  // namespace jr
