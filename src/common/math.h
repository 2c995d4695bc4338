#pragma once
// Vectors, rotations and colours shared by every layer.
//
// Conventions
// - Coordinates are left-handed: +X right, +Y up, +Z forward.
// - Euler angles are in degrees. A rotation given as Euler angles (x, y, z) applies z about
//   forward first, then x about right, then y about up:
//     q = angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
//   Euler angles read back from a rotation have every component in [0, 360): a pitch of -10
//   reads 350.
// - Quaternion products compose right to left: (a * b) * v rotates v by b first, then by a.
// - Vectors compare approximately: a == b when (a - b).sqrLength() < kVectorEpsilonSq
//   (9.99999944e-11, the float just below 1e-10). Rotations compare equal when
//   |dot(a, b)| > 1 - 1e-6. Colours compare exactly.
// - Text forms: formatFloat writes the shortest text that reads back to the same float
//   ("3", "2.5", "0.1", "100000"); formatVector writes each component with exactly one decimal,
//   ", " between, in parentheses ("(2.0, 0.0, -3.0)"), and never "-0.0".

#include <cstdint>
#include <iosfwd>
#include <string>

namespace jr {

/// Squared-length tolerance of vector equality (the float just below 1e-10).
inline constexpr float kVectorEpsilonSq = 9.99999944e-11f;
/// Below this length normalized() returns zero instead of dividing.
inline constexpr float kNormalizeEpsilon = 1e-5f;
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.f;  ///< degrees to radians factor
inline constexpr float kRad2Deg = 180.f / kPi;  ///< radians to degrees factor

/// 2D float vector (screen and joystick space: x right, y up).
struct Vector2 {
  float x = 0;  ///< horizontal component
  float y = 0;  ///< vertical component

  static constexpr Vector2 zero() { return {0.f, 0.f}; }
  static constexpr Vector2 one() { return {1.f, 1.f}; }
  static constexpr Vector2 up() { return {0.f, 1.f}; }
  static constexpr Vector2 right() { return {1.f, 0.f}; }

  /// Euclidean length.
  float length() const;
  /// Squared length (no square root).
  float sqrLength() const;
  /// Unit vector in the same direction; zero when length() <= kNormalizeEpsilon.
  Vector2 normalized() const;

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  /// Component access: 0 = x, 1 = y (asserts on any other index).
  float& operator[](int i);
  float operator[](int i) const;

  /// Approximate: true when (a - b).sqrLength() < kVectorEpsilonSq.
  bool operator==(Vector2 o) const;
  bool operator!=(Vector2 o) const { return !(*this == o); }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
/// Dot product.
float dot(Vector2 a, Vector2 b);
/// Length of a - b.
float distance(Vector2 a, Vector2 b);
/// A vector longer than maxLength is scaled down to it (divided by its length, times
/// maxLength); a shorter or equal one is returned unchanged.
Vector2 clampLength(Vector2 v, float maxLength);
/// a + (b - a) * t with t clamped to [0, 1].
Vector2 lerp(Vector2 a, Vector2 b, float t);

/// 3D float vector in world or local space (see the conventions above).
struct Vector3 {
  float x = 0;  ///< right component
  float y = 0;  ///< up component
  float z = 0;  ///< forward component

  static constexpr Vector3 zero() { return {0.f, 0.f, 0.f}; }
  static constexpr Vector3 one() { return {1.f, 1.f, 1.f}; }
  static constexpr Vector3 up() { return {0.f, 1.f, 0.f}; }
  static constexpr Vector3 down() { return {0.f, -1.f, 0.f}; }
  static constexpr Vector3 forward() { return {0.f, 0.f, 1.f}; }
  static constexpr Vector3 back() { return {0.f, 0.f, -1.f}; }
  static constexpr Vector3 right() { return {1.f, 0.f, 0.f}; }
  static constexpr Vector3 left() { return {-1.f, 0.f, 0.f}; }

  /// Euclidean length.
  float length() const;
  /// Squared length (no square root).
  float sqrLength() const;
  /// Unit vector in the same direction; zero when length() <= kNormalizeEpsilon.
  Vector3 normalized() const;

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  /// Component access: 0 = x, 1 = y, 2 = z (asserts on any other index).
  float& operator[](int i);
  float operator[](int i) const;

  /// Approximate: true when (a - b).sqrLength() < kVectorEpsilonSq.
  bool operator==(Vector3 o) const;
  bool operator!=(Vector3 o) const { return !(*this == o); }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
/// Dot product.
float dot(Vector3 a, Vector3 b);
/// Cross product with the usual component formula; in these left-handed coordinates
/// cross(up, forward) == right.
Vector3 cross(Vector3 a, Vector3 b);
/// Length of a - b.
float distance(Vector3 a, Vector3 b);
/// Component-wise product.
Vector3 scale(Vector3 a, Vector3 b);
/// If v.sqrLength() > maxLength * maxLength, returns v / v.length() * maxLength; otherwise v.
Vector3 clampLength(Vector3 v, float maxLength);
/// Moves current towards target by at most maxDistanceDelta, never past the target (returns
/// target when it is within reach). A negative delta moves away from the target.
Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
/// v - normal * dot(v, normal) / dot(normal, normal); v unchanged when normal.sqrLength() is
/// below the smallest positive normal float (FLT_MIN).
Vector3 projectOnPlane(Vector3 v, Vector3 normal);
/// a + (b - a) * t with t clamped to [0, 1].
Vector3 lerp(Vector3 a, Vector3 b, float t);
/// a + (b - a) * t, t not clamped.
Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t);
/// Angle between two directions in degrees, in [0, 180]; 0 when either is (nearly) zero.
float angle(Vector3 a, Vector3 b);

/// Rotation as a unit quaternion (x, y, z = axis * sin(angle/2), w = cos(angle/2)).
struct Quaternion {
  float x = 0;  ///< axis x * sin(angle/2)
  float y = 0;  ///< axis y * sin(angle/2)
  float z = 0;  ///< axis z * sin(angle/2)
  float w = 1;  ///< cos(angle/2); the default is the identity

  static constexpr Quaternion identity() { return {0.f, 0.f, 0.f, 1.f}; }

  /// Rotation from Euler angles in degrees: z about forward, then x about right, then y
  /// about up.
  static Quaternion euler(float x, float y, float z);
  static Quaternion euler(Vector3 degrees);
  /// Rotation of `degrees` about `axis` (normalised here); identity for a zero axis.
  static Quaternion angleAxis(float degrees, Vector3 axis);
  /// Rotation whose forward axis points along `forward` and whose up axis lies as close to
  /// `up` as possible. Identity for a zero forward. When forward is parallel to up, the right
  /// axis is world right projected off forward (world forward when forward is along right), so
  /// looking straight up or down gives the same result as pitching there from identity.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());

  /// Euler angles in degrees, each component in [0, 360), such that
  /// euler(eulerAngles()) == *this. At a pitch of +-90 the roll (z) reads 0.
  Vector3 eulerAngles() const;
  /// Inverse rotation (conjugate divided by the squared norm).
  Quaternion inverse() const;
  /// Unit-length copy; identity when the length is (nearly) zero.
  Quaternion normalized() const;

  /// Composition: (a * b) applies b first, then a.
  Quaternion operator*(Quaternion b) const;
  /// Rotates a vector.
  Vector3 operator*(Vector3 v) const;
  /// Approximate: |dot(a, b)| > 1 - 1e-6 (q and -q are the same rotation).
  bool operator==(Quaternion b) const;
  bool operator!=(Quaternion b) const { return !(*this == b); }
};

/// Four-component dot product (cosine of half the angle between unit rotations).
float dot(Quaternion a, Quaternion b);
/// Normalised linear interpolation, t not clamped: uses -b when dot(a, b) < 0, takes
/// a + (b - a) * t component-wise and normalises the result.
Quaternion lerpUnclamped(Quaternion a, Quaternion b, float t);
/// Angle in degrees between two rotations, in [0, 180]; 0 when they compare equal.
float angle(Quaternion a, Quaternion b);

/// RGBA colour, components in 0..1; compares exactly.
struct Color {
  float r = 1;  ///< red
  float g = 1;  ///< green
  float b = 1;  ///< blue
  float a = 1;  ///< opacity: 0 transparent, 1 opaque

  static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.f}; }

  bool operator==(const Color&) const = default;
};

// Text forms.

/// Shortest text that reads back to the same float, in fixed notation for magnitudes in
/// [1e-5, 1e15) and zero ("3", "2.5", "0.1", "-0.04", "100000"), scientific outside it
/// ("1e+20"); "NaN", "Infinity", "-Infinity" for non-finite values.
std::string formatFloat(float v);
/// "(x, y, z)" with exactly one decimal per component, e.g. "(2.0, 0.0, -3.0)"; a component
/// that rounds to zero prints "0.0", never "-0.0".
std::string formatVector(Vector3 v);
/// "(x, y)" in the same way.
std::string formatVector(Vector2 v);

/// v limited to [lo, hi].
float clampf(float v, float lo, float hi);
/// Angle in degrees wrapped into [0, 360).
float repeatAngle(float deg);
/// a + (b - a) * t with t clamped to [0, 1].
float lerpf(float a, float b, float t);

// Diagnostic output (GoogleTest messages): every component in full with formatFloat, e.g.
// "(2.04, 0, -3)" and "(0, 0, 0, 1)", so near-misses stay visible.
std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Quaternion q);

}  // namespace jr
