/*
 * Generates the unit meshes as vertex lists with normals plus triangle indices. The round shapes
 * share one grid builder and differ only in the function that maps ring and segment to a point;
 * box and plane list their corners directly. The builders don't track triangle orientation
 * themselves: each ends with fixWinding(), which relies on the normals already pointing outward.
 */
#include "desktop/shapes.h"

#include <algorithm>
#include <cmath>

#include "common/math.h"

namespace jr::desktop {

namespace {

void addVertex(MeshData& m, Vector3 p, Vector3 n) { m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z}); }

Vector3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vector3 nor(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

// A latitude-longitude grid around +Y. `point(ring, segment)` gives position and normal.
template <class F>
void grid(MeshData& m, int rings, int segments, F point) {
  // Indices are offset by the vertices already present, so a grid can be appended to a mesh that
  // isn't empty.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    // The last column repeats the position of the first, so the final segment closes the surface
    // without wrapping indices. With 2 rings and 3 segments this gives 3 * 4 = 12 vertices.
    for (int s = 0; s <= segments; ++s) {
      auto [p, n] = point(r, s);
      addVertex(m, p, n);
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
      const std::uint32_t b = a + row;
      // Two triangles per cell; `b` is the vertex one ring below `a`. Where a ring shrinks to a
      // pole, one of the two has practically no area.
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
}

}  // namespace

void fixWinding(MeshData& mesh) {
  // Swapping two indices flips a triangle and leaves the shared vertices untouched. A triangle
  // without area has a zero cross product and stays as it is.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    const Vector3 n = nor(a) + nor(b) + nor(c);
    // In left-handed coordinates the component cross product of a counter-clockwise triangle
    // points away from the viewer, that is against the outward normal.
    if (dot(cross(pos(b) - pos(a), pos(c) - pos(a)), n) > 0) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  }
}

MeshData makeBox() {
  MeshData m;
  const Vector3 normals[6] = {Vector3::right(), Vector3::left(), Vector3::up(),
                              Vector3::down(), Vector3::forward(), Vector3::back()};
  // Each face gets its own four vertices, 24 in all, because a corner shared between faces would
  // need three different normals.
  for (const Vector3& n : normals) {
    // Two axes spanning the face.
    const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
    const Vector3 v = cross(n, u);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // For the top face u is +X and v is -Z, so the corner (-1, -1) lands at (-0.5, 0.5, 0.5).
    for (const auto& c : corners) addVertex(m, (n + u * c[0] + v * c[1]) * 0.5f, n);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  fixWinding(m);
  return m;
}

MeshData makeSphere(int rings, int segments) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  MeshData m;
  grid(m, rings, segments, [&](int r, int s) {
    // Theta runs from 0 at the top pole to pi at the bottom, so ring 8 of 16 is the equator.
    const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    const float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    return std::pair{n * 0.5f, n};
  });
  fixWinding(m);
  return m;
}

MeshData makeCapsule(float radius, float height, int rings, int segments) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  // Half the cylinder's length: radius 0.5 and height 2 give 0.5. A height below two radii gives
  // 0, and the shape becomes a sphere of that radius.
  const float half = std::max(height * 0.5f - radius, 0.f);
  MeshData m;
  // Top cap, cylinder and bottom cap as one grid: rings + 1 bands down the top hemisphere,
  // one band of cylinder, rings bands down the bottom hemisphere.
  const int total = rings * 2 + 1;
  grid(m, total, segments, [&](int r, int s) {
    const float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    float theta = 0, offset = 0;
    if (r <= rings) {
      theta = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
      offset = half;
    } else {
      // Ring `rings + 1` repeats the equator angle of ring `rings` but at the lower offset; the
      // band between the two is the cylinder. With 8 rings those are rows 8 and 9, and row 17 is
      // the bottom pole.
      theta = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r - rings - 1) / static_cast<float>(rings);
      offset = -half;
    }
    const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    return std::pair{n * radius + Vector3{0, offset, 0}, n};
  });
  fixWinding(m);
  return m;
}

MeshData makePlane() {
  MeshData m;
  const Vector3 up = Vector3::up();
  addVertex(m, {-0.5f, 0, -0.5f}, up);
  addVertex(m, {0.5f, 0, -0.5f}, up);
  addVertex(m, {0.5f, 0, 0.5f}, up);
  addVertex(m, {-0.5f, 0, 0.5f}, up);
  m.indices = {0, 1, 2, 0, 2, 3};
  fixWinding(m);
  return m;
}

}  // namespace jr::desktop
