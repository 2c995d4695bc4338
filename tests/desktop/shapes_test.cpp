// The renderer's meshes and matrices: closed shapes face outwards with counter-clockwise front
// faces (what back-face culling keeps), have the documented sizes, and the camera matrices put
// what a camera sees inside the clip volume.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "desktop/matrix.h"
#include "desktop/shapes.h"

namespace jr::desktop {
namespace {

Vector3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vector3 nor(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

struct ShapeCase {
  const char* name;
  std::function<MeshData()> make;
  Vector3 halfSize;  // expected extents of the vertices
};

TEST(Shapes, MeshesFaceOutwardsWithTheirDocumentedSize) {
  const ShapeCase cases[] = {
      {"box", [] { return makeBox(); }, {0.5f, 0.5f, 0.5f}},
      {"sphere", [] { return makeSphere(); }, {0.5f, 0.5f, 0.5f}},
      {"capsule", [] { return makeCapsule(0.5f, 2.f); }, {0.5f, 1.f, 0.5f}},
      {"thin capsule", [] { return makeCapsule(0.25f, 3.f); }, {0.25f, 1.5f, 0.25f}},
      {"plane", [] { return makePlane(); }, {0.5f, 0.f, 0.5f}},
  };
  for (const ShapeCase& c : cases) {
    const MeshData m = c.make();
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : m.vertices) {
      EXPECT_NEAR(nor(v).length(), 1.f, 1e-4f) << c.name;
      lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
      hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(hi[k], c.halfSize[k], 1e-4f) << c.name << " axis " << k;
      EXPECT_NEAR(lo[k], -c.halfSize[k], 1e-4f) << c.name << " axis " << k;
    }
    int degenerate = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vector3 a = pos(m.vertices[m.indices[i]]), b = pos(m.vertices[m.indices[i + 1]]),
                    cc = pos(m.vertices[m.indices[i + 2]]);
      const Vector3 faceCross = cross(b - a, cc - a);
      if (faceCross.length() < 1e-7f) {
        ++degenerate;  // the collapsed triangles at a sphere's poles
        continue;
      }
      // Left-handed: a triangle counter-clockwise seen from outside has its component cross
      // product pointing inwards.
      const Vector3 outward = c.halfSize.y == 0 ? Vector3::up() : (a + b + cc) / 3.f;
      EXPECT_LT(dot(faceCross, outward), 0.f) << c.name << " triangle " << i / 3;
    }
    EXPECT_LE(degenerate, static_cast<int>(m.indices.size() / 3 / 4)) << c.name;
  }
}

TEST(Matrices, PerspectiveMapsTheViewVolumeOntoTheClipCube) {
  const Mat4 p = Mat4::perspective(60.f, 16.f / 9.f, 0.3f, 1000.f);
  EXPECT_NEAR(p.transformPoint({0, 0, 0.3f}).z, -1.f, 1e-4f);
  EXPECT_NEAR(p.transformPoint({0, 0, 1000.f}).z, 1.f, 1e-4f);
  // The top edge of a 60 degree view at distance 10 is at height 10 * tan(30 degrees).
  const float top = 10.f * std::tan(30.f * kDeg2Rad);
  EXPECT_NEAR(p.transformPoint({0, top, 10}).y, 1.f, 1e-4f);
  EXPECT_NEAR(p.transformPoint({top * 16.f / 9.f, 0, 10}).x, 1.f, 1e-4f);
}

TEST(Matrices, ViewAndObjectMatricesFollowTheTransformConventions) {
  // A camera turned 90 degrees about up looks along world +X: a point ahead is at view +Z.
  const Mat4 v = Mat4::view({1, 2, 3}, Quaternion::euler(0, 90, 0));
  const Vector3 ahead = v.transformPoint({6, 2, 3});
  EXPECT_NEAR(ahead.x, 0.f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.f, 1e-4f);
  EXPECT_NEAR(ahead.z, 5.f, 1e-4f);
  const Quaternion q = Quaternion::euler(10, 20, 30);
  const Mat4 m = Mat4::trs({1, 2, 3}, q, {2, 3, 4});
  const Vector3 local{0.5f, -1.f, 2.f};
  const Vector3 expected = q * scale(local, {2, 3, 4}) + Vector3{1, 2, 3};
  const Vector3 got = m.transformPoint(local);
  EXPECT_NEAR(got.x, expected.x, 1e-4f);
  EXPECT_NEAR(got.y, expected.y, 1e-4f);
  EXPECT_NEAR(got.z, expected.z, 1e-4f);
  const Mat4 both = Mat4::translation({1, 2, 3}) * Mat4::rotation(q) * Mat4::scaling({2, 3, 4});
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(both.m[static_cast<size_t>(i)], m.m[static_cast<size_t>(i)], 1e-5f);
}

}  // namespace
}  // namespace jr::desktop
