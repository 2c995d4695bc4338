#pragma once
// 4x4 matrices in the engine's left-handed coordinates (+X right, +Y up, +Z forward), for model
// poses (skins, nodes) and the renderer. Stored column after column, as OpenGL reads them;
// vectors are columns (m * v). The projections look along +Z of view space and map depth
// near..far to -1..1.

#include <array>

#include "common/math.h"

namespace jr {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< column-major; identity by default

  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vector3 t);
  static Mat4 scaling(Vector3 s);
  static Mat4 rotation(Quaternion q);
  /// translation * rotation * scaling: the usual object-to-world matrix.
  static Mat4 trs(Vector3 t, Quaternion r, Vector3 s);
  /// Perspective projection; `fovY` is the vertical field of view in degrees, `aspect` width/height.
  static Mat4 perspective(float fovY, float aspect, float near, float far);
  /// Orthographic projection of the view-space box left..right, bottom..top, near..far (along +Z).
  static Mat4 ortho(float left, float right, float bottom, float top, float near, float far);
  /// World-to-view matrix of a camera at `position` with `rotation` (its forward is +Z of view space).
  static Mat4 view(Vector3 position, Quaternion rotation);
  /// Pixel-space projection: x 0..width to the right, y 0..height downwards.
  static Mat4 ortho2D(float width, float height);

  Mat4 operator*(const Mat4& o) const;
  /// Transforms a point (w = 1) and divides by w.
  Vector3 transformPoint(Vector3 p) const;
  /// Transforms a direction (w = 0).
  Vector3 transformDirection(Vector3 d) const;
  /// The translation part (last column).
  Vector3 translationPart() const { return {at(0, 3), at(1, 3), at(2, 3)}; }
  /// The inverse of a general matrix (cofactors); the identity for a singular one.
  Mat4 inverse() const;
};

}  // namespace jr
