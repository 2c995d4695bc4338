/*
 * Builds, combines, applies and inverts 4x4 matrices for column vectors. The builders start from a
 * default Mat4, the identity, and write just the entries that differ. In a product the right-hand
 * factor acts first, an order that view() depends on. Points take the full matrix and a divide by
 * w, while directions take the upper 3x3 part and so ignore translation.
 */
#include "common/matrix.h"

#include <cmath>

namespace jr {

Mat4 Mat4::translation(Vector3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::scaling(Vector3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// Each column is the rotated image of one basis axis, because a matrix times (1, 0, 0) yields its
// first column.
Mat4 Mat4::rotation(Quaternion q) {
  Mat4 r;
  const Vector3 cols[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = cols[c].x;
    r.at(1, c) = cols[c].y;
    r.at(2, c) = cols[c].z;
  }
  return r;
}

Mat4 Mat4::trs(Vector3 t, Quaternion q, Vector3 s) {
  Mat4 r = rotation(q);
  // Scaling column c by one factor equals multiplying by scaling(s) on the right, so s acts along
  // the object's own axes before the rotation. The translation is written afterwards and is
  // therefore not scaled.
  for (int c = 0; c < 3; ++c) {
    const float k = c == 0 ? s.x : c == 1 ? s.y : s.z;
    for (int row = 0; row < 3; ++row) r.at(row, c) *= k;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// Row 3 copies view z into w, so transformPoint() divides by depth; the default 1 at (3, 3) has to
// be cleared for that. With near 1 and far 3, z becomes 2z - 3: depth 1 gives -1 / 1 = -1 and
// depth 3 gives 3 / 3 = 1. near and far must differ.
Mat4 Mat4::perspective(float fovY, float aspect, float near, float far) {
  Mat4 r;
  const float f = 1.f / std::tan(fovY * kDeg2Rad * 0.5f);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (far + near) / (far - near);
  r.at(2, 3) = -2.f * far * near / (far - near);
  r.at(3, 2) = 1.f;
  r.at(3, 3) = 0.f;
  return r;
}

// Each axis is scaled to length 2 and centred on 0: left 0 and right 10 give x * 0.2 - 1, so 0
// maps to -1 and 10 to 1. Opposite bounds must differ.
Mat4 Mat4::ortho(float left, float right, float bottom, float top, float near, float far) {
  Mat4 r;
  r.at(0, 0) = 2.f / (right - left);
  r.at(1, 1) = 2.f / (top - bottom);
  r.at(2, 2) = 2.f / (far - near);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(far + near) / (far - near);
  return r;
}

Mat4 Mat4::view(Vector3 position, Quaternion rotation) {
  // The inverse of translation * rotation is the inverse rotation times the opposite translation,
  // so the move to the camera's origin happens first.
  const Quaternion inv = rotation.inverse();
  return Mat4::rotation(inv) * Mat4::translation(-position);
}

Mat4 Mat4::ortho2D(float width, float height) {
  Mat4 r;
  r.at(0, 0) = 2.f / width;
  // The negative factor turns y downwards: with height 600, y 0 lands on 1 and y 600 on -2 + 1 =
  // -1.
  r.at(1, 1) = -2.f / height;
  r.at(0, 3) = -1.f;
  r.at(1, 3) = 1.f;
  r.at(2, 2) = -1.f;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
      r.at(row, col) = s;
    }
  }
  return r;
}

Vector3 Mat4::transformPoint(Vector3 p) const {
  const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // With w at 0 there is nothing to divide by, so the undivided coordinates are returned.
  return w != 0 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

Vector3 Mat4::transformDirection(Vector3 d) const {
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverse() const {
  const float* m = data();
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first column, m[0] to m[3], against the first row of inv, reusing cofactors
  // already computed.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  Mat4 r;
  if (det == 0) return r;
  det = 1.f / det;
  for (int i = 0; i < 16; ++i) r.m[static_cast<size_t>(i)] = inv[i] * det;
  return r;
}

}  // namespace jr
