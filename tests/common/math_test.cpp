/*
 * Checks the vector, quaternion, angle and text helpers against values worked out by hand. Vector
 * equality is approximate, and quaternion equality treats q and -q as the same rotation, so
 * EXPECT_EQ on these types is a tolerance check; where exact bits matter, single components are
 * compared. Angles are in degrees, in a left-handed space with y up. Many cases sit on a limit,
 * such as a length just at the maximum, a normal almost zero or an angle that rounds to a full
 * turn.
 */
#include "common/math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace jr {
namespace {

// Angles compared on the circle: 359.9999 and 0 are neighbours.
float angularGap(float a, float b) {
  // The plain difference of 359.9999 and 0 is 359.9999; the way round the circle is 360 minus
  // that, about 0.0001, and the smaller one counts.
  const float d = std::fabs(repeatAngle(a) - repeatAngle(b));
  return std::min(d, 360.f - d);
}

// ---- Vector equality ----

struct EqualityCase {
  Vector3 a;
  Vector3 b;
  bool equal;
};

TEST(Vector3Test, EqualityIsSquaredDistanceBelowEpsilon) {
  const std::vector<EqualityCase> cases = {
      // 1e-5f squared is exactly kVectorEpsilonSq: not below it, so the vectors differ.
      {{0, 0, 0}, {1e-5f, 0, 0}, false},
      {{0, 0, 0}, {1.00001e-5f, 0, 0}, false},     // squared difference about 1e-10
      {{0, 0, 0}, {9.4868e-6f, 0, 0}, true},       // squared difference about 9e-11
      {{0, 0, 0}, {9.99999e-6f, 0, 0}, true},      // just below the epsilon
      {{0, 0, 0}, {0, 6e-6f, 6e-6f}, true},        // 7.2e-11 spread over two axes
      {{0, 0, 0}, {0, 8e-6f, 8e-6f}, false},       // 1.28e-10 spread over two axes
      {{1, 2, 3}, {1, 2, 3.000001f}, true},
      {{1, 2, 3}, {1, 2, 3.0001f}, false},
      {{-5, 0, 5}, {-5, 0, 5}, true},
  };
  // Both operators and both argument orders are checked, since they could disagree right at the
  // limit.
  for (const EqualityCase& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(c.b == c.a, c.equal) << "symmetry " << c.a << " vs " << c.b;
  }
}

TEST(Vector2Test, EqualityUsesTheSameEpsilon) {
  EXPECT_NE((Vector2{0, 0}), (Vector2{1e-5f, 0}));
  EXPECT_EQ((Vector2{0, 0}), (Vector2{9.4868e-6f, 0}));
  EXPECT_EQ((Vector2{3, -4}), (Vector2{3, -4.000001f}));
  EXPECT_NE((Vector2{3, -4}), (Vector2{3, -4.0001f}));
}

// ---- Lengths and normalisation ----

TEST(Vector3Test, NormalizedIsZeroForTinyVectors) {
  // A vector this short already equals zero under the tolerant comparison, so what this line rules
  // out is a result stretched to unit length. At 1e-4 the vector is long enough and must become a
  // unit vector.
  EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero());
  EXPECT_EQ((Vector3{0, 0, 0}).normalized(), Vector3::zero());
  EXPECT_EQ((Vector3{1e-4f, 0, 0}).normalized(), Vector3::right());
  const Vector3 n = (Vector3{3, 0, -4}).normalized();
  EXPECT_EQ(n, (Vector3{0.6f, 0, -0.8f}));
  EXPECT_FLOAT_EQ(n.length(), 1.f);
  EXPECT_EQ((Vector2{0, -1e-6f}).normalized(), Vector2::zero());
  EXPECT_EQ((Vector2{0, -7}).normalized(), (Vector2{0, -1}));
}

TEST(Vector3Test, ComponentAccessAndArithmetic) {
  Vector3 v{1, 2, 3};
  // Writing through the index must reach the named member: v becomes (1, 5, 3), and y is read back
  // below.
  v[1] = 5;
  EXPECT_FLOAT_EQ(v[0], 1);
  EXPECT_FLOAT_EQ(v.y, 5);
  EXPECT_FLOAT_EQ(v[2], 3);
  // This is 1.5 * v, so (1, 5, 3) gives (1.5, 7.5, 4.5).
  EXPECT_EQ(2.f * v - v / 2.f, (Vector3{1.5f, 7.5f, 4.5f}));
  EXPECT_EQ(scale(v, {2, -1, 0}), (Vector3{2, -5, 0}));
  // Fixes the sign of the product: up with forward gives right. Swapping the arguments would give
  // left.
  EXPECT_EQ(cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(cross(Vector3::forward(), Vector3::right()), Vector3::up());
  EXPECT_FLOAT_EQ(distance({1, 1, 1}, {1, 4, 5}), 5.f);
}

// ---- clampLength ----

struct ClampCase {
  Vector3 v;
  float max;
  Vector3 expected;
};

TEST(Vector3Test, ClampLengthScalesOnlyLongerVectors) {
  const float h = std::sqrt(0.5f);
  // A longer vector is scaled by max / length: (3, 4, 0) has length 5, so a maximum of 2 scales it
  // by 0.4 to (1.2, 1.6, 0).
  const std::vector<ClampCase> cases = {
      {{1, 0, 0}, 1, {1, 0, 0}},
      {{0, -1, 0}, 1, {0, -1, 0}},
      {{0.6f, 0.8f, 0}, 1, {0.6f, 0.8f, 0}},  // squared length exactly 1 in float
      {{0.3f, 0, 0.4f}, 1, {0.3f, 0, 0.4f}},
      {{1, 1, 0}, 1, {h, h, 0}},
      {{3, 4, 0}, 2, {1.2f, 1.6f, 0}},
      {{0, 0, -10}, 2.5f, {0, 0, -2.5f}},
      {{0, 0, 0}, 1, {0, 0, 0}},
  };
  for (const ClampCase& c : cases) {
    const Vector3 r = clampLength(c.v, c.max);
    EXPECT_EQ(r, c.expected) << c.v << " max " << c.max;
    // Squared lengths decide, so a vector exactly at the limit counts as not longer. Rescaling it
    // anyway could change its last bits, which the approximate comparison above would not notice.
    if (c.v.sqrLength() <= c.max * c.max) {
      // unchanged means bit for bit, not just approximately
      EXPECT_EQ(r.x, c.v.x);
      EXPECT_EQ(r.y, c.v.y);
      EXPECT_EQ(r.z, c.v.z);
    } else {
      EXPECT_NEAR(r.length(), c.max, 1e-6f) << c.v;
    }
  }
}

TEST(Vector2Test, ClampLengthScalesOnlyLongerVectors) {
  EXPECT_NEAR(clampLength(Vector2{1, 1}, 1).length(), 1.f, 1e-6f);
  EXPECT_EQ(clampLength(Vector2{1, 1}, 1), (Vector2{std::sqrt(0.5f), std::sqrt(0.5f)}));
  const Vector2 unit{0, 1};
  // Compares the float itself, because vector equality would hide a rounding error.
  EXPECT_EQ(clampLength(unit, 1).y, 1.f);
  EXPECT_EQ(clampLength(Vector2{-6, 8}, 5), (Vector2{-3, 4}));
  EXPECT_EQ(clampLength(Vector2{0.2f, 0.1f}, 1).x, 0.2f);
}

// ---- moveTowards ----

struct MoveCase {
  Vector3 from;
  Vector3 to;
  float delta;
  Vector3 expected;
};

TEST(Vector3Test, MoveTowardsStopsAtTheTarget) {
  // The step is cut at the target: 5 towards a point 1 away gives that point, while 2.5 of a
  // distance of 5 goes half way. Equal points must not divide by a zero distance, and a negative
  // step moves away from the target.
  const std::vector<MoveCase> cases = {
      {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, 5, {1, 0, 0}},
      {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
      {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},
      {{2, 2, 2}, {2, 2, 2}, 1, {2, 2, 2}},
      {{1, 0, 0}, {5, 0, 0}, 0, {1, 0, 0}},
      {{0, 0, 0}, {0, 0, 4}, -1, {0, 0, -1}},
  };
  for (const MoveCase& c : cases) {
    EXPECT_EQ(moveTowards(c.from, c.to, c.delta), c.expected)
        << c.from << " -> " << c.to << " by " << c.delta;
  }
}

TEST(Vector3Test, MoveTowardsRepeatedlyArrivesExactlyAndNeverOvershoots) {
  const Vector3 target{1.3f, -2.7f, 0.9f};
  Vector3 p{-4, 5, 2};
  float last = distance(p, target);
  // The loop condition is approximate, so it could also stop a little short of the target. The
  // distance of about 9.41 takes 26 steps of 0.37, well within the limit of 100.
  for (int i = 0; i < 100 && p != target; ++i) {
    p = moveTowards(p, target, 0.37f);
    const float d = distance(p, target);
    EXPECT_LE(d, last);
    last = d;
  }
  // Exact comparison: the last step has to yield the target itself, not a point within the
  // tolerance.
  EXPECT_EQ(p.x, target.x);
  EXPECT_EQ(p.y, target.y);
  EXPECT_EQ(p.z, target.z);
}

// ---- projectOnPlane ----

TEST(Vector3Test, ProjectOnPlaneRemovesTheNormalPart) {
  // The part along the normal is n * dot(v, n) / dot(n, n). For (1, 2, 3) and (0, 5, 0) that is 5
  // * 10 / 25 = 2 on y, so the normal's length cancels out. A squared length below FLT_MIN is too
  // small to divide by, and the vector stays as it is.
  const std::vector<MoveCase> cases = {
      // from = vector, to = normal, expected
      {{1, 2, 3}, {0, 1, 0}, 0, {1, 0, 3}},
      {{1, 2, 3}, {0, 5, 0}, 0, {1, 0, 3}},  // normal need not be unit
      {{1, 1, 0}, {1, 1, 0}, 0, {0, 0, 0}},
      {{2, -1, 4}, {1, 0, 0}, 0, {0, -1, 4}},
      {{1, 2, 3}, {0, 0, 0}, 0, {1, 2, 3}},        // zero normal: unchanged
      {{1, 2, 3}, {1e-20f, 0, 0}, 0, {1, 2, 3}},   // squared length below FLT_MIN
  };
  for (const MoveCase& c : cases) {
    EXPECT_EQ(projectOnPlane(c.from, c.to), c.expected) << c.from << " on " << c.to;
  }
  // A normal just large enough to count is used.
  const Vector3 n{2e-19f, 0, 0};
  // The square is about 4e-38, just above FLT_MIN at about 1.18e-38. If this failed, the next
  // check would be testing the wrong branch.
  ASSERT_GE(n.sqrLength(), FLT_MIN);
  EXPECT_EQ(projectOnPlane({1, 2, 3}, n), (Vector3{0, 2, 3}));
  // The result lies in the plane.
  const Vector3 slope = Vector3{0.3f, 0.9f, -0.2f}.normalized();
  EXPECT_NEAR(dot(projectOnPlane({4, -1, 2}, slope), slope), 0.f, 1e-5f);
}

TEST(Vector3Test, LerpClampsT) {
  const Vector3 a{0, 0, 0};
  const Vector3 b{2, 4, -2};
  EXPECT_EQ(lerp(a, b, 0.5f), (Vector3{1, 2, -1}));
  // Values of t outside 0 to 1 give an end point; the unclamped form below goes on past b instead.
  EXPECT_EQ(lerp(a, b, -1.f), a);
  EXPECT_EQ(lerp(a, b, 3.f), b);
  EXPECT_EQ(lerpUnclamped(a, b, 2.f), (Vector3{4, 8, -4}));
  EXPECT_NEAR(angle(Vector3::forward(), Vector3::right()), 90.f, 1e-4f);
  // The angle depends on direction alone, so the length of 3 must not matter.
  EXPECT_NEAR(angle(Vector3::forward(), Vector3{0, 0, -3}), 180.f, 1e-4f);
}

// ---- Quaternions ----

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  const Quaternion q = Quaternion::euler(30, 50, 70);
  // A product applies its right factor first: 70 about forward, then 30 about right, then 50 about
  // up.
  const Quaternion composed = Quaternion::angleAxis(50, Vector3::up()) *
                              Quaternion::angleAxis(30, Vector3::right()) *
                              Quaternion::angleAxis(70, Vector3::forward());
  EXPECT_EQ(q, composed);
  const Quaternion otherOrder = Quaternion::angleAxis(70, Vector3::forward()) *
                                Quaternion::angleAxis(30, Vector3::right()) *
                                Quaternion::angleAxis(50, Vector3::up());
  // Shows that the three angles really tell the orders apart; with a single nonzero angle both
  // products would be equal.
  EXPECT_NE(q, otherOrder);
  EXPECT_EQ(Quaternion::euler(Vector3{30, 50, 70}), q);
}

// A rotation as pitch, yaw and roll in degrees, a vector and where the rotation takes it.
struct AxisCase {
  Vector3 euler;
  Vector3 in;
  Vector3 out;
};

TEST(QuaternionTest, RotationDirectionsInLeftHandedYUp) {
  const std::vector<AxisCase> cases = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw right
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch down
      {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
      {{0, 180, 0}, Vector3::right(), Vector3::left()},
      {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const AxisCase& c : cases) {
    EXPECT_EQ(Quaternion::euler(c.euler) * c.in, c.out) << "euler " << c.euler << " on " << c.in;
  }
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
  // The pitches stay between -90 and 90, where the angles read back are the ones given, apart from
  // full turns.
  const std::vector<Vector3> given = {
      {-10, 0, 0}, {10, 20, 30}, {0, -45, 0}, {80, 200, 300}, {-80, -170, -5},
      {45, 90, 180}, {0, 0, 0}, {89, 1, 2}, {-30, 359, 0.5f}, {0, 0, -90},
  };
  for (const Vector3& e : given) {
    const Quaternion q = Quaternion::euler(e);
    const Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f) << e;
      EXPECT_LT(back[i], 360.f) << e;
      // Compares on the circle, because a given 0 may be read back as slightly less than 360
      // through rounding.
      EXPECT_LT(angularGap(back[i], e[i]), 2e-3f) << "component " << i << " of " << e << " read " << back;
    }
    // The three angles together must also rebuild the rotation, which a check of single components
    // does not show.
    EXPECT_EQ(Quaternion::euler(back), q) << e;
  }
  EXPECT_NEAR(Quaternion::euler(-10, 0, 0).eulerAngles().x, 350.f, 1e-3f);
}

TEST(QuaternionTest, EulerAnglesOfAnEquivalentTripleStillRoundTrip) {
  // Pitch beyond 90 is read back as another triple describing the same rotation.
  const Quaternion q = Quaternion::euler(120, 10, 20);
  const Vector3 back = q.eulerAngles();
  EXPECT_TRUE(back.x <= 90.f || back.x >= 270.f) << back;
  EXPECT_EQ(Quaternion::euler(back), q) << back;
  // Straight down: yaw and roll share an axis, the rotation still reads back.
  const Quaternion down = Quaternion::euler(90, 30, 40);
  EXPECT_EQ(Quaternion::euler(down.eulerAngles()), down) << down.eulerAngles();
  EXPECT_NEAR(down.eulerAngles().x, 90.f, 1e-2f);
}

TEST(QuaternionTest, LookRotationTurnsForwardOntoTheDirection) {
  // The directions need not have unit length. Straight up and straight down are included because
  // there the default up hint is parallel to the direction.
  const std::vector<Vector3> dirs = {
      {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0},
      {1, 1, 1}, {-3, 0.5f, 2}, {0.001f, -1, 0}, {5, -5, -5},
  };
  for (const Vector3& d : dirs) {
    const Quaternion q = Quaternion::lookRotation(d);
    EXPECT_EQ(q * Vector3::forward(), d.normalized()) << d;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.f, 1e-5f) << d;
    const Vector3 up = q * Vector3::up();
    EXPECT_NEAR(dot(up, d.normalized()), 0.f, 1e-5f) << d;
    // For a direction parallel to up the cross product is zero and "upward" says nothing about
    // roll, so these checks are left out.
    if (cross(Vector3::up(), d).sqrLength() > 1e-6f) {
      EXPECT_GT(dot(up, Vector3::up()), 0.f) << "up stays upward for " << d;
      // A horizontal right axis means that the view is not tilted sideways.
      EXPECT_NEAR(dot(q * Vector3::right(), Vector3::up()), 0.f, 1e-5f) << "no roll for " << d;
    }
  }
  EXPECT_EQ(Quaternion::lookRotation(Vector3::up()), Quaternion::euler(-90, 0, 0));
  EXPECT_EQ(Quaternion::lookRotation(Vector3::down()), Quaternion::euler(90, 0, 0));
  EXPECT_EQ(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0));
  // A zero vector has no direction, and the answer is no rotation.
  EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
  // A custom up hint.
  const Quaternion sideways = Quaternion::lookRotation(Vector3::forward(), Vector3::right());
  EXPECT_EQ(sideways * Vector3::up(), Vector3::right());
}

TEST(QuaternionTest, LerpUnclampedInterpolatesAndExtrapolates) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::euler(0, 90, 0);
  EXPECT_EQ(lerpUnclamped(a, b, 0), a);
  EXPECT_EQ(lerpUnclamped(a, b, 1), b);
  EXPECT_EQ(lerpUnclamped(a, b, 0.5f), Quaternion::euler(0, 45, 0));
  // The sign of b does not matter: -b is the same rotation.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_EQ(lerpUnclamped(a, negB, 0.5f), Quaternion::euler(0, 45, 0));
  // t = 2: unnormalised (0, 2 sin45, 0, 1 + 2 (cos45 - 1)), a yaw of 2 atan2(y, w).
  const float s = std::sin(45.f * kDeg2Rad);
  // The components are mixed linearly and then normalised, so the angle does not grow in
  // proportion to t: t = 2 gives about 147.4 degrees, not 180.
  const float yaw = 2.f * std::atan2(2.f * s, 1.f + 2.f * (s - 1.f)) * kRad2Deg;
  const Quaternion past = lerpUnclamped(a, b, 2);
  EXPECT_GT(yaw, 90.f);
  EXPECT_EQ(past, Quaternion::euler(0, yaw, 0)) << past;
  EXPECT_NEAR(angle(a, past), yaw, 1e-3f);
  // t < 0 goes the other way.
  const float back = 2.f * std::atan2(0.5f * s, 1.f + 0.5f * (1.f - s)) * kRad2Deg;
  EXPECT_NEAR(lerpUnclamped(a, b, -0.5f).eulerAngles().y, 360.f - back, 1e-3f);
}

TEST(QuaternionTest, CompositionInverseAndAngle) {
  const Quaternion a = Quaternion::euler(10, 40, -20);
  const Quaternion b = Quaternion::angleAxis(75, {1, 2, -1});
  const Vector3 v{0.3f, -2, 5};
  // A product rotates like its factors applied one after the other, b first.
  EXPECT_EQ((a * b) * v, a * (b * v));
  EXPECT_EQ(a * a.inverse(), Quaternion::identity());
  EXPECT_EQ(a.inverse() * (a * v), v);
  EXPECT_NEAR(angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.f, 1e-3f);
  EXPECT_NEAR(angle(b, b * Quaternion::angleAxis(30, Vector3::up())), 30.f, 1e-3f);
  const Quaternion negA{-a.x, -a.y, -a.z, -a.w};
  // Negating all four components leaves the rotation unchanged, so both equality and the angle
  // must ignore the sign.
  EXPECT_EQ(a, negA);
  EXPECT_FLOAT_EQ(angle(a, negA), 0.f);
  // A zero axis cannot be normalised; identity is expected instead of NaN components.
  EXPECT_EQ(Quaternion::angleAxis(30, Vector3::zero()), Quaternion::identity());
  EXPECT_EQ((Quaternion{0, 0, 0, 3}).normalized(), Quaternion::identity());
}

// ---- Scalars and text ----

TEST(MathTest, RepeatAngleWrapsIntoZeroTo360) {
  // Adding 360 to -1e-7 rounds to exactly 360 in float, which lies outside the range, so the
  // result has to become 0.
  const std::vector<std::pair<float, float>> cases = {
      {-10, 350}, {0, 0}, {360, 0}, {720.5f, 0.5f}, {-370, 350}, {359.5f, 359.5f}, {-1e-7f, 0},
      {-0.f, 0},
  };
  for (auto [in, out] : cases) {
    const float r = repeatAngle(in);
    EXPECT_FLOAT_EQ(r, out) << in;
    // -0 compares equal to 0, so the sign bit needs a check of its own.
    EXPECT_FALSE(std::signbit(r)) << in;
    EXPECT_LT(r, 360.f) << in;
  }
  EXPECT_FLOAT_EQ(clampf(5, 0, 1), 1);
  EXPECT_FLOAT_EQ(clampf(-5, 0, 1), 0);
  EXPECT_FLOAT_EQ(clampf(0.25f, 0, 1), 0.25f);
}

TEST(MathTest, FormatFloatWritesTheShortestReadBackText) {
  const std::vector<std::pair<float, std::string>> cases = {
      {3.f, "3"},        {2.5f, "2.5"},      {0.1f, "0.1"},       {-0.04f, "-0.04"},
      {100000.f, "100000"}, {0.f, "0"},       {-7.f, "-7"},        {9.8f, "9.8"},
      {1.f / 3.f, "0.33333334"}, {0.02f, "0.02"}, {123456.79f, "123456.79"}, {1e20f, "1e+20"},
  };
  // The text must have just enough digits to read back as the same float: one third needs
  // 0.33333334, while 0.1 needs no more than "0.1". Texts with an exponent are compared but not
  // read back.
  for (const auto& [v, text] : cases) {
    EXPECT_EQ(formatFloat(v), text);
    if (text.find('e') == std::string::npos) {
      EXPECT_EQ(std::stof(text), v) << text;
    }
  }
  EXPECT_EQ(formatFloat(std::nanf("")), "NaN");
  EXPECT_EQ(formatFloat(-INFINITY), "-Infinity");
}

TEST(MathTest, FormatVectorWritesOneDecimal) {
  const std::vector<std::pair<Vector3, std::string>> cases = {
      {{2.04f, 0, -3}, "(2.0, 0.0, -3.0)"},
      {{-0.04f, -0.f, 1.96f}, "(0.0, 0.0, 2.0)"},  // no negative zero
      {{-0.06f, 10, 0.5f}, "(-0.1, 10.0, 0.5)"},
      {{1234.56f, -1, 0.26f}, "(1234.6, -1.0, 0.3)"},
  };
  // The sign is dropped when the rounded digits are all zero: -0.04 becomes 0.0, but -0.06 becomes
  // -0.1.
  for (const auto& [v, text] : cases) EXPECT_EQ(formatVector(v), text);
  EXPECT_EQ(formatVector(Vector2{-0.01f, 3.14f}), "(0.0, 3.1)");
  EXPECT_EQ(formatVector(Vector2{1, -2}), "(1.0, -2.0)");
}

TEST(MathTest, StreamOutputKeepsFullPrecision) {
  std::ostringstream os;
  // Streaming uses the short exact form of the numbers, so 2.04 stays visible here where
  // formatVector would write 2.0.
  os << Vector3{2.04f, 0, -3} << ' ' << Vector2{0.5f, 1} << ' ' << Quaternion::identity();
  EXPECT_EQ(os.str(), "(2.04, 0, -3) (0.5, 1) (0, 0, 0, 1)");
}

}  // namespace
}  // namespace jr
