/*
 * Answers questions about a model held in memory: lookups by name, node ancestry, rest pose,
 * matrices, bounds, and the shape of resized pieces. Much of it relies on `nodes` listing parents
 * before children: `globalMatrices` runs forwards so a parent's matrix is ready, and
 * `computeBounds` runs backwards so a child's box is complete before it joins its parent's.
 * `restBounds` only reads what `computeBounds` stored, so that must run first. `resizedBounds` and
 * `resizedPrimitive` share `resizeOffset`, which keeps boxes and vertices under one rule.
 */
#include "engine/model.h"

#include <algorithm>
#include <cmath>

#include "engine/animation.h"

namespace jr {

void ModelBox::add(Vector3 p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void ModelBox::add(const ModelBox& b) {
  // The corners of an empty box are the ±1e30 start values; adding them would blow this box up to
  // that size.
  if (b.empty()) return;
  add(b.min);
  add(b.max);
}

int Model::findNode(std::string_view n) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

const ModelClip* Model::findClip(std::string_view n) const {
  for (const ModelClip& c : clips) {
    if (c.name == n) return &c;
  }
  return nullptr;
}

bool Model::isUnder(int node, int ancestor) const {
  // Starts at the node itself, so a node counts as under itself. A negative `node` skips the loop
  // and gives false.
  for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent) {
    if (i == ancestor) return true;
  }
  return false;
}

std::vector<NodePose> Model::restPose() const {
  std::vector<NodePose> pose(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) pose[i] = {nodes[i].translation, nodes[i].rotation, nodes[i].scale};
  return pose;
}

// `pose` needs an entry for each node, in the order of `nodes`; `out` is resized here and can be
// reused between calls.
void Model::globalMatrices(const std::vector<NodePose>& pose, std::vector<Mat4>& out) const {
  out.resize(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Mat4 local = pose[i].matrix();
    const int p = nodes[i].parent;
    out[i] = p < 0 ? local : out[static_cast<size_t>(p)] * local;  // parents come first
  }
}

void Model::computeBounds() {
  std::vector<Mat4> global;
  globalMatrices(restPose(), global);
  std::vector<ModelBox> own(nodes.size());
  std::vector<Mat4> joints;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ModelNode& n = nodes[i];
    if (n.mesh < 0) continue;
    const ModelSkin* skin = n.skin >= 0 ? &skins[static_cast<size_t>(n.skin)] : nullptr;
    if (skin) skinMatrices(*this, n.skin, global, joints);
    for (const ModelPrimitive& p : meshes[static_cast<size_t>(n.mesh)].primitives) {
      // A primitive without joints and weights is placed by its node's matrix, even on a node that
      // has a skin.
      if (!skin || !p.skinned) {
        // The eight corners of the primitive's box are enough for a rigid mesh.
        if (p.bounds.empty()) continue;
        // Each bit of `c` chooses min or max on one axis: 5 is binary 101, giving max x, min y,
        // max z.
        for (int c = 0; c < 8; ++c) {
          const Vector3 corner{c & 1 ? p.bounds.max.x : p.bounds.min.x, c & 2 ? p.bounds.max.y : p.bounds.min.y,
                               c & 4 ? p.bounds.max.z : p.bounds.min.z};
          own[i].add(global[i].transformPoint(corner));
        }
        continue;
      }
      for (const ModelVertex& v : p.vertices) {
        // Blends the position by up to four joint matrices. The node's own matrix is not applied
        // on this path, and joint numbers past the skin's list are skipped.
        Vector3 s = Vector3::zero();
        for (size_t k = 0; k < 4; ++k) {
          if (v.weights[k] > 0 && v.joints[k] < joints.size()) s = s + joints[v.joints[k]].transformPoint(v.position) * v.weights[k];
        }
        own[i].add(s);
      }
    }
  }
  // The boxes are already in model space, so merging them up the tree needs no further transform.
  subtreeBounds = own;
  for (size_t i = nodes.size(); i-- > 0;) {  // children come after their parents
    const int p = nodes[i].parent;
    if (p >= 0) subtreeBounds[static_cast<size_t>(p)].add(subtreeBounds[i]);
  }
}

ModelBox Model::restBounds(int node) const {
  // An index past the stored boxes, as when `computeBounds` has not run, gives an empty box. A
  // negative node merges the boxes of the roots.
  if (node >= 0) return static_cast<size_t>(node) < subtreeBounds.size() ? subtreeBounds[static_cast<size_t>(node)] : ModelBox{};
  ModelBox all;
  for (int r : roots) all.add(restBounds(r));
  return all;
}

ResizeMode Model::resizeUnder(int node) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    // With several resizable nodes in the subtree, the one with the lowest index decides the mode.
    if (nodes[i].resize != ResizeMode::None && (node < 0 || isUnder(static_cast<int>(i), node))) return nodes[i].resize;
  }
  return ResizeMode::None;
}

std::size_t Model::triangleCount() const {
  std::size_t n = 0;
  for (const ModelMesh& m : meshes) {
    for (const ModelPrimitive& p : m.primitives) n += p.indices.size() / 3;
  }
  return n;
}

Vector3 resizeOffset(Vector3 p, Vector3 size, ResizeMode mode) {
  if (mode == ResizeMode::None) return Vector3::zero();
  // Only the sign of the coordinate matters, not its distance from the centre. With size 3, both
  // 0.5 and 0.4 move out by 1, to 1.5 and 1.4, so the 0.1 between them is kept; a coordinate of 0
  // stays put, and a size below 1 moves inwards.
  auto along = [](float c, float s) { return c > 0 ? (s - 1) * 0.5f : c < 0 ? -(s - 1) * 0.5f : 0.f; };
  return {along(p.x, size.x), mode == ResizeMode::Box ? along(p.y, size.y) : 0.f, along(p.z, size.z)};
}

ModelBox resizedBounds(const ModelBox& b, Vector3 size, ResizeMode mode) {
  if (b.empty() || mode == ResizeMode::None) return b;
  ModelBox r = b;
  // For a unit box fitted to size 4, min goes from -0.5 to -2 and max from 0.5 to 2.
  r.min = r.min + resizeOffset(r.min, size, mode);
  r.max = r.max + resizeOffset(r.max, size, mode);
  return r;
}

namespace {

// The box rule's texture coordinates of a position (engine axes) on a face with normal `n`.
Vector2 boxUv(Vector3 p, Vector3 n, float tile) {
  const float fx = -p.x, fy = p.y, fz = p.z;  // the file's axes
  // Only magnitudes are compared, so the normal needs neither unit length nor a particular
  // direction: (0, -3, 1) selects y.
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  int axis = 0;  // ties go to x, then y, as the art checks count them
  if (ay > ax) axis = 1;
  if (az > std::max(ax, ay)) axis = 2;
  if (axis == 1) return {fx / tile, fz / tile};
  if (axis == 2) return {fx / tile, -fy / tile};
  return {fz / tile, -fy / tile};
}

}  // namespace

ModelPrimitive resizedPrimitive(const ModelPrimitive& src, const ModelMaterial* material, Vector3 size, ResizeMode mode) {
  ModelPrimitive out;
  out.material = src.material;
  out.skinned = src.skinned;
  const bool uvFromPosition = material && material->boxUv;
  if (!uvFromPosition) {
    // Texture coordinates stay as they are here, so the vertices can remain shared and the indices
    // are copied as they stand.
    out.vertices = src.vertices;
    out.indices = src.indices;
    for (ModelVertex& v : out.vertices) {
      v.position = v.position + resizeOffset(v.position, size, mode);
      out.bounds.add(v.position);
    }
    return out;
  }
  // Guards the divisions in `boxUv` against a zero or negative tile.
  const float tile = material->tileMetres > 0 ? material->tileMetres : 1.f;
  // Each corner gets its own vertex, since neighbouring triangles may need different coordinates
  // at the same point: 36 indices produce 36 vertices.
  out.vertices.reserve(src.indices.size());
  out.indices.reserve(src.indices.size());
  for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
    ModelVertex c[3] = {src.vertices[src.indices[t]], src.vertices[src.indices[t + 1]], src.vertices[src.indices[t + 2]]};
    for (ModelVertex& v : c) v.position = v.position + resizeOffset(v.position, size, mode);
    // Taken after the corners have moved, because stretching can turn a sloped face towards
    // another axis.
    const Vector3 n = cross(c[1].position - c[0].position, c[2].position - c[0].position);
    for (ModelVertex& v : c) {
      v.uv = boxUv(v.position, n, tile);
      out.bounds.add(v.position);
      // The size before the push is the index the new vertex will have, so these two lines must
      // keep their order.
      out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
      out.vertices.push_back(v);
    }
  }
  return out;
}

}  // namespace jr
