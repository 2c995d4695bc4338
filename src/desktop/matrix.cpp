/*
 * Builds and applies 4 x 4 matrices for column vectors, with at(row, column) and the translation
 * in column 3, so the right factor of a product acts first. Most builders set only the entries
 * they need and rely on a new Mat4 being the identity.
 */
#include "desktop/matrix.h"

#include <cmath>

namespace jr::desktop {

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

Mat4 Mat4::rotation(Quaternion q) {
  Mat4 r;
  // The columns of a rotation matrix are the rotated x, y and z axes.
  const Vector3 cols[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = cols[c].x;
    r.at(1, c) = cols[c].y;
    r.at(2, c) = cols[c].z;
  }
  return r;
}

// Equals translation * rotation * scaling: multiplying whole columns applies the scale before the
// rotation.
Mat4 Mat4::trs(Vector3 t, Quaternion q, Vector3 s) {
  Mat4 r = rotation(q);
  for (int c = 0; c < 3; ++c) {
    const float k = c == 0 ? s.x : c == 1 ? s.y : s.z;
    for (int row = 0; row < 3; ++row) r.at(row, c) *= k;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// fovY is in degrees, and near and far must differ. Row 3 copies z into w, so points ahead have
// positive z. With near 1 and far 3 the z terms are 2 and -3: z = 1 gives -1 and z = 3 gives 3 / 3
// = 1.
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

Mat4 Mat4::view(Vector3 position, Quaternion rotation) {
  const Quaternion inv = rotation.inverse();
  // Undoes the camera's placement in reverse order: shift first, then turn back.
  return Mat4::rotation(inv) * Mat4::translation(-position);
}

Mat4 Mat4::ortho2D(float width, float height) {
  Mat4 r;
  r.at(0, 0) = 2.f / width;
  // The negative scale flips y: (0, 0) maps to (-1, 1) and (width, height) to (1, -1).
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
  // Divides by w for projections; a w of 0 returns the undivided values.
  return w != 0 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

// Skips the translation, but any scale stays in the result, so a unit vector may change length.
Vector3 Mat4::transformDirection(Vector3 d) const {
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

}  // namespace jr::desktop
