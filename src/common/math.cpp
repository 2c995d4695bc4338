/*
 * Implements the vector, rotation, interpolation and float-to-text helpers. Rotations built from
 * angles, an axis or a basis are composed in double precision and pass through one normalising
 * step that narrows them to float; reading Euler angles back also works in double. The remaining
 * arithmetic is in float, and degenerate input is mostly caught by small thresholds before a
 * division. Every function works only on its arguments, so there is no shared state and no call
 * order to respect.
 */
#include "common/math.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <ostream>

namespace jr {

namespace {

// Double-precision rotation used inside conversions so that round trips stay tight in float.
struct DQuat {
  double x, y, z, w;
};

// Same component formula and order as Quaternion's product: the result applies b first, then a.
DQuat mul(const DQuat& a, const DQuat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// (ax, ay, az) must already be unit length. A longer axis would outweigh the cosine term, and the
// later normalisation would then yield a different angle. For 90 degrees about y, half is pi/4 and
// the result is (0, 0.7071, 0, 0.7071).
DQuat axisRotation(double degrees, double ax, double ay, double az) {
  const double half = degrees * (3.14159265358979323846 / 180.0) * 0.5;
  const double s = std::sin(half);
  return {ax * s, ay * s, az * s, std::cos(half)};
}

// Normalises before narrowing, so rounding error from the double products is removed first. The
// input must not be all zeros, since the length is used as a divisor unchecked.
Quaternion toFloat(const DQuat& q) {
  const double len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {static_cast<float>(q.x / len), static_cast<float>(q.y / len),
          static_cast<float>(q.z / len), static_cast<float>(q.w / len)};
}

// Quaternion from an orthonormal basis given as the images of right, up and forward.
Quaternion fromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // The basis vectors become the columns of the rotation matrix: mRC is row R, column C.
  const double m00 = r.x, m01 = u.x, m02 = f.x;
  const double m10 = r.y, m11 = u.y, m12 = f.y;
  const double m20 = r.z, m21 = u.z, m22 = f.z;
  const double trace = m00 + m11 + m22;
  DQuat q{};
  // Each branch first derives a component that is large enough to divide by: s is four times that
  // component and, for an orthonormal basis, at least 2. Half a turn about up has diagonal (-1, 1,
  // -1) and trace -1, so the m11 branch runs with s = 4, giving y = 1 and w = 0. Using the trace
  // formula there would divide by zero.
  if (trace > 0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return toFloat(q);
}

// One decimal, correctly rounded, never "-0.0".
void appendOneDecimal(std::string& out, float v) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "Infinity" : "-Infinity";
    return;
  }
  // The longest finite float needs 42 characters here (sign, 39 digits, point, one decimal), so
  // the conversion cannot run out of room.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  std::string text(buf, res.ptr);
  // Small negatives such as -0.04 round to "-0.0", so the sign is dropped after rounding, on the
  // text, not on the value.
  if (text == "-0.0") text = "0.0";
  out += text;
}

}  // namespace

// ---- Vector2 ----

float Vector2::length() const { return std::sqrt(x * x + y * y); }
float Vector2::sqrLength() const { return x * x + y * y; }
Vector2 Vector2::normalized() const {
  const float len = length();
  // Written as "greater than" so that a NaN length also yields zero.
  return len > kNormalizeEpsilon ? *this / len : zero();
}
float& Vector2::operator[](int i) {
  assert(i >= 0 && i < 2 && "Vector2 index out of range");
  return i == 0 ? x : y;
}
float Vector2::operator[](int i) const {
  assert(i >= 0 && i < 2 && "Vector2 index out of range");
  return i == 0 ? x : y;
}
// A gap of 5e-6 in one component counts as equal, 2e-5 does not. The relation is not transitive,
// and a vector with a NaN or infinite component is unequal even to itself.
bool Vector2::operator==(Vector2 o) const { return (*this - o).sqrLength() < kVectorEpsilonSq; }

float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float distance(Vector2 a, Vector2 b) { return (a - b).length(); }
Vector2 clampLength(Vector2 v, float maxLength) {
  // Comparing squares avoids a square root for vectors already short enough, and a zero vector
  // never reaches the division. (3, 4) limited to 2: 25 > 4, so it becomes (1.2, 1.6).
  if (v.sqrLength() > maxLength * maxLength) return v / v.length() * maxLength;
  return v;
}
Vector2 lerp(Vector2 a, Vector2 b, float t) {
  t = clampf(t, 0.f, 1.f);
  return a + (b - a) * t;
}

// ---- Vector3 ----

float Vector3::length() const { return std::sqrt(x * x + y * y + z * z); }
float Vector3::sqrLength() const { return x * x + y * y + z * z; }
Vector3 Vector3::normalized() const {
  const float len = length();
  return len > kNormalizeEpsilon ? *this / len : zero();
}
float& Vector3::operator[](int i) {
  assert(i >= 0 && i < 3 && "Vector3 index out of range");
  return i == 0 ? x : (i == 1 ? y : z);
}
float Vector3::operator[](int i) const {
  assert(i >= 0 && i < 3 && "Vector3 index out of range");
  return i == 0 ? x : (i == 1 ? y : z);
}
bool Vector3::operator==(Vector3 o) const { return (*this - o).sqrLength() < kVectorEpsilonSq; }

float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float distance(Vector3 a, Vector3 b) { return (a - b).length(); }
Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vector3 clampLength(Vector3 v, float maxLength) {
  if (v.sqrLength() > maxLength * maxLength) return v / v.length() * maxLength;
  return v;
}
Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 diff = target - current;
  const float sq = diff.sqrLength();
  // The zero test comes first because a negative delta skips the reach test and would otherwise
  // divide zero by zero. The sign check is needed because squaring would hide it. From the origin
  // towards (10, 0, 0), a delta of 12 returns the target, 3 gives (3, 0, 0) and -3 gives (-3, 0,
  // 0).
  if (sq == 0.f || (maxDistanceDelta >= 0.f && sq <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + diff / std::sqrt(sq) * maxDistanceDelta;
}
Vector3 projectOnPlane(Vector3 v, Vector3 normal) {
  const float nn = dot(normal, normal);
  if (nn < FLT_MIN) return v;
  // Dividing by nn lets the normal have any length: v = (1, 2, 3) with normal (0, 2, 0) gives (1,
  // 0, 3).
  return v - normal * (dot(v, normal) / nn);
}
Vector3 lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, clampf(t, 0.f, 1.f)); }
Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
float angle(Vector3 a, Vector3 b) {
  const float denom = std::sqrt(a.sqrLength() * b.sqrLength());
  if (denom < 1e-15f) return 0.f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN;
  // hence the clamp.
  return std::acos(clampf(dot(a, b) / denom, -1.f, 1.f)) * kRad2Deg;
}

// ---- Quaternion ----

Quaternion Quaternion::euler(float x, float y, float z) {
  const DQuat qy = axisRotation(y, 0, 1, 0);
  const DQuat qx = axisRotation(x, 1, 0, 0);
  const DQuat qz = axisRotation(z, 0, 0, 1);
  // The order matters: with x = 90 and y = 90, forward is pitched to down and the yaw leaves it
  // there. Yawing first would turn it to right, which the pitch would not move.
  return toFloat(mul(qy, mul(qx, qz)));
}
Quaternion Quaternion::euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
  const double len = std::sqrt(static_cast<double>(axis.x) * axis.x +
                               static_cast<double>(axis.y) * axis.y +
                               static_cast<double>(axis.z) * axis.z);
  // This limit is far below kNormalizeEpsilon, so a very short axis such as (0, 1e-10, 0) still
  // defines a rotation.
  if (len < 1e-12) return identity();
  return toFloat(axisRotation(degrees, axis.x / len, axis.y / len, axis.z / len));
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = cross(up, f);
  // Also taken when up is zero, not just when it is parallel to forward.
  if (r.sqrLength() < 1e-12f) {
    // Up gives no hint: take world right off forward (world forward if forward is along right).
    r = projectOnPlane(Vector3::right(), f);
    if (r.sqrLength() < 1e-6f) r = projectOnPlane(Vector3::forward(), f);
  }
  r = r.normalized();
  // f and r are perpendicular unit vectors, so u needs no normalising. It replaces the caller's
  // up, which may have been tilted towards forward.
  const Vector3 u = cross(f, r);
  return fromBasis(r, u, f);
}

Vector3 Quaternion::eulerAngles() const {
  const double n = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y +
                             static_cast<double>(z) * z + static_cast<double>(w) * w);
  if (n < 1e-12) return Vector3::zero();
  const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  // Rotation matrix R = Ry * Rx * Rz; the entries needed to read the angles back.
  const double m00 = 1 - 2 * (qy * qy + qz * qz);
  const double m02 = 2 * (qx * qz + qw * qy);
  const double m10 = 2 * (qx * qy + qw * qz);
  const double m11 = 1 - 2 * (qx * qx + qz * qz);
  const double m12 = 2 * (qy * qz - qw * qx);
  const double m20 = 2 * (qx * qz - qw * qy);
  const double m22 = 1 - 2 * (qx * qx + qy * qy);
  // The root is never negative, so pitch comes out between -90 and 90 before wrapping. Angles
  // outside that range return as an equivalent triple: (100, 0, 0) reads about (80, 180, 180).
  const double cosX = std::sqrt(m02 * m02 + m22 * m22);
  const double ax = std::atan2(-m12, cosX);
  double ay = 0;
  double az = 0;
  // Near a pitch of +-90 both arguments of each atan2 below shrink to rounding noise. In the other
  // branch, pitch 90, yaw 30 and roll 10 read back as yaw 20 and roll 0, the same rotation.
  if (cosX > 1e-6) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
    ay = std::atan2(-m20, m00);
  }
  constexpr double k = 180.0 / 3.14159265358979323846;
  return {repeatAngle(static_cast<float>(ax * k)), repeatAngle(static_cast<float>(ay * k)),
          repeatAngle(static_cast<float>(az * k))};
}

Quaternion Quaternion::inverse() const {
  const float n = x * x + y * y + z * z + w * w;
  if (n < FLT_MIN) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
  const float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < kNormalizeEpsilon) return identity();
  return {x / len, y / len, z / len, w / len};
}

Quaternion Quaternion::operator*(Quaternion b) const {
  return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
          w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 q{x, y, z};
  // Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion;
  // nothing here normalises it. For 90 degrees about up and v = forward, t is (1.4142, 0, 0) and
  // the result is right.
  const Vector3 t = cross(q, v) * 2.f;
  return v + t * w + cross(q, t);
}

// Expects unit quaternions. The tolerance treats rotations less than about 0.16 degrees apart as
// equal.
bool Quaternion::operator==(Quaternion b) const { return std::fabs(dot(*this, b)) > 1.f - 1e-6f; }

float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quaternion lerpUnclamped(Quaternion a, Quaternion b, float t) {
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (dot(a, b) < 0.f) b = {-b.x, -b.y, -b.z, -b.w};
  const Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
  // The straight blend is shorter than unit length between its ends: halfway from identity to half
  // a turn about up is (0, 0.5, 0, 0.5), which normalises to a quarter turn.
  return r.normalized();
}

float angle(Quaternion a, Quaternion b) {
  if (a == b) return 0.f;
  // The absolute value treats q and -q alike and keeps the result within 180; the minimum keeps
  // acos in its domain.
  const float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

// ---- Text forms and scalars ----

std::string formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  const float mag = std::fabs(v);
  // Zero lies below the fixed range and needs its own test. Negative zero keeps its sign here and
  // prints "-0", unlike in formatVector.
  const bool fixed = mag == 0.f || (mag >= 1e-5f && mag < 1e15f);
  char buf[64];
  const auto res = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string formatVector(Vector3 v) {
  std::string out = "(";
  appendOneDecimal(out, v.x);
  out += ", ";
  appendOneDecimal(out, v.y);
  out += ", ";
  appendOneDecimal(out, v.z);
  out += ')';
  return out;
}

std::string formatVector(Vector2 v) {
  std::string out = "(";
  appendOneDecimal(out, v.x);
  out += ", ";
  appendOneDecimal(out, v.y);
  out += ')';
  return out;
}

// NaN fails both comparisons and is returned unchanged.
float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float repeatAngle(float deg) {
  // fmod keeps the sign of its input, so -370 gives -10 and the next step makes it 350.
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  if (r >= 360.f || r == 0.f) r = 0.f;  // -tiny + 360 can round up to 360; also drops -0
  return r;
}

float lerpf(float a, float b, float t) { return a + (b - a) * clampf(t, 0.f, 1.f); }

// Going through formatFloat keeps the stream's precision setting from changing the digits.
std::ostream& operator<<(std::ostream& os, Vector2 v) {
  return os << '(' << formatFloat(v.x) << ", " << formatFloat(v.y) << ')';
}
std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << '(' << formatFloat(v.x) << ", " << formatFloat(v.y) << ", " << formatFloat(v.z)
            << ')';
}
std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << '(' << formatFloat(q.x) << ", " << formatFloat(q.y) << ", " << formatFloat(q.z)
            << ", " << formatFloat(q.w) << ')';
}

}  // namespace jr
