#pragma once
// Models: the game's glTF binary files (assets/models/<name>.glb) as the engine holds them, in the
// engine's axes. Headless code reads their nodes, bounds, skeletons and clips; the desktop
// front-end uploads their meshes and decodes their textures.
//
// Axes. glTF is right-handed with +Y up and a model's front at +Z; the engine is left-handed with
// +Y up and +Z forward. Loading mirrors x: every position, normal and translation has its x
// negated, every rotation (x, y, z, w) becomes (x, -y, -z, w) and every matrix M becomes D M D
// with D = diag(-1, 1, 1, 1); a model then faces the engine's +Z with its left side at -x.
// Triangles keep the order of their corners: the mirror image of a triangle that is
// counter-clockwise seen from outside in the file's right-handed axes is counter-clockwise seen
// from outside in the engine's left-handed ones (as the renderer's shapes are), where the cross
// product of its edges (b - a) x (c - a) points inwards.
//
// What is kept: the node tree with rest transforms; triangle meshes with positions, normals,
// texture coordinates, vertex colours (linear RGBA, white where the file has none), joints and
// weights; metallic-roughness materials (base colour factor, base colour texture, emissive
// factor) with the game's own extras; textures as the encoded image bytes of the file (PNG), not
// decoded; skins (joints, inverse bind matrices); animations as clips of translation, rotation
// and scale channels with linear or step keys. Cameras, lights, morph targets and the other
// texture kinds of a material are ignored.
//
// The game's extras (glTF "extras"): on a node "jr_resize": "box" or "xz" marks a resizable piece
// (see resizeOffset); on a material "jr_uv": "box" with "jr_tile_m" (metres per texture repeat)
// gives position-based texture coordinates to resized pieces, and "jr_scroll": "v" marks a
// surface that scrolls (a conveyor belt's rubber).
//
// Refusals. A file that is not a well-formed binary glTF of this kind is refused whole with one
// text "<file>: <where>: <fault>", where <where> is the glTF location ("meshes[0].primitives[1]
// .attributes.POSITION", "animations[2].samplers[0]"): accessors that read past their buffers,
// indices past the vertices, joints past the skin, non-triangle primitives, node trees with
// cycles, external files (a game model embeds everything: nothing outside the file is ever
// read), times that go backwards, cubic-spline keys.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/math.h"
#include "common/matrix.h"
#include "common/result.h"

namespace jr {

/// An axis-aligned box in a model's space (min > max on every axis when empty).
struct ModelBox {
  Vector3 min{1e30f, 1e30f, 1e30f};
  Vector3 max{-1e30f, -1e30f, -1e30f};
  bool empty() const { return min.x > max.x; }
  void add(Vector3 p);
  void add(const ModelBox& b);
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return empty() ? Vector3::zero() : max - min; }
};

struct ModelVertex {
  Vector3 position;                          ///< metres, in the mesh node's space
  Vector3 normal;                            ///< unit length
  Vector2 uv;                                ///< TEXCOORD_0 ((0, 0) without)
  Color color = Color::white();              ///< COLOR_0, linear ((1, 1, 1, 1) without)
  std::array<std::uint8_t, 4> joints{};      ///< JOINTS_0: indices into the skin's joint list
  std::array<float, 4> weights{1, 0, 0, 0};  ///< WEIGHTS_0 (summing to 1), or (1, 0, 0, 0)
};

/// Triangles of one material.
struct ModelPrimitive {
  int material = -1;                   ///< index into Model::materials; -1 for the default (white)
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle, counter-clockwise seen from outside (left-handed)
  bool skinned = false;                ///< whether the file gave joints and weights
  ModelBox bounds;                     ///< of the positions
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

struct ModelMaterial {
  std::string name;
  Color baseColor = Color::white();  ///< baseColorFactor (linear)
  int texture = -1;                  ///< base colour texture: index into Model::textures, -1 for none
  Vector3 emissive;                  ///< emissiveFactor (linear)
  float metallic = 1, roughness = 1;
  bool boxUv = false;                ///< "jr_uv": "box": resized pieces take their UVs from positions
  float tileMetres = 1;              ///< "jr_tile_m": metres per texture repeat (default 1)
  bool scrolls = false;              ///< "jr_scroll": "v": the texture moves along v (a belt)
};

struct ModelTexture {
  std::string name;
  std::string mimeType;            ///< "image/png" for the game's models
  std::vector<std::uint8_t> data;  ///< the encoded image, as stored in the file
  bool clamp = false;              ///< CLAMP_TO_EDGE (else REPEAT) along both axes
};

enum class ResizeMode { None, Box, Xz };

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vector3 translation;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
  int mesh = -1;  ///< index into Model::meshes, -1 for none
  int skin = -1;  ///< index into Model::skins, -1 for none
  ResizeMode resize = ResizeMode::None;
};

struct ModelSkin {
  std::vector<int> joints;        ///< node indices; vertices' joint numbers index this list
  std::vector<Mat4> inverseBind;  ///< one per joint (identity where the file gives none)
};

enum class ChannelPath { Translation, Rotation, Scale };

/// The keys of one node property. Values are 3 floats per key (translation, scale) or 4
/// (rotation as x, y, z, w). A property that keeps one value throughout has a single key, and
/// is left out of its clip when that value is the node's rest value.
struct ModelChannel {
  int node = -1;
  ChannelPath path = ChannelPath::Translation;
  bool step = false;  ///< STEP keys (hold each value until the next key); else LINEAR
  std::vector<float> times;
  std::vector<float> values;
  /// Seconds between keys when they are evenly spaced from times[0] (the exporter samples at a
  /// fixed rate), so that a key is found without a search; 0 otherwise.
  float spacing = 0;
};

struct ModelClip {
  std::string name;
  float duration = 0;  ///< the last key's time, seconds
  std::vector<ModelChannel> channels;
};

/// A node's local transform while posed.
struct NodePose {
  Vector3 translation;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
  Mat4 matrix() const { return Mat4::trs(translation, rotation, scale); }
};

struct Model {
  std::string name;                    ///< the file's stem ("crate")
  std::vector<ModelNode> nodes;        ///< parents before their children
  std::vector<int> roots;              ///< the nodes of the file's scene (or every parentless node)
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelTexture> textures;
  std::vector<ModelSkin> skins;
  std::vector<ModelClip> clips;
  /// Per node: the model-space bounds at rest of its meshes and those below it (see restBounds).
  std::vector<ModelBox> subtreeBounds;

  /// The node called `name`, or -1.
  int findNode(std::string_view name) const;
  /// The clip called `name`, or nullptr.
  const ModelClip* findClip(std::string_view name) const;
  /// Whether `node` is `ancestor` or lies below it.
  bool isUnder(int node, int ancestor) const;
  /// The rest transforms of every node (the file's own).
  std::vector<NodePose> restPose() const;
  /// Model-space matrices of every node for a pose (parents before children, as `nodes` is).
  void globalMatrices(const std::vector<NodePose>& pose, std::vector<Mat4>& out) const;
  /// Model-space bounds at rest of the meshes of `node` and everything below it (-1: the whole
  /// model); skinned meshes are skinned with the rest pose.
  ModelBox restBounds(int node = -1) const;
  /// Fills subtreeBounds (the loader calls it; code that builds a Model by hand calls it too).
  void computeBounds();
  /// Whether `node` or a node below it is resizable.
  ResizeMode resizeUnder(int node) const;
  /// Vertex and triangle counts of the whole model (for figures and tests).
  std::size_t triangleCount() const;
};

/// The model in a binary glTF file. `shownName` is how messages name the file
/// ("models/crate.glb"); the model's name is the file's stem.
Result<Model> loadModel(const std::filesystem::path& file, const std::string& shownName);
/// The same from bytes in memory; `name` becomes Model::name.
Result<Model> parseModel(const std::uint8_t* data, std::size_t size, const std::string& shownName,
                         const std::string& name);

/// How far a vertex at `p` moves when its resizable piece is fitted to a box of `size` instead of
/// its 1 m unit: sign(p) * (size - 1) / 2 per axis ("box"), or along x and z only ("xz"); zero
/// for ResizeMode::None. The pieces keep every vertex away from the centre planes, so rounded
/// edges and caps keep their size while the faces move out to the box.
Vector3 resizeOffset(Vector3 p, Vector3 size, ResizeMode mode);
/// A resized copy of a primitive: positions moved by resizeOffset, and for a "jr_uv": "box"
/// material each triangle's corners given texture coordinates from their new positions and the
/// triangle's own normal, in the file's axes (x mirrored back), divided by the material's tile:
/// (x, z) for faces along y, (x, -y) along z, (z, -y) along x. Triangles no longer share
/// vertices in that case.
ModelPrimitive resizedPrimitive(const ModelPrimitive& p, const ModelMaterial* material, Vector3 size, ResizeMode mode);
/// The bounds of a resizable box after resizing (each face moved out by (size - 1) / 2).
ModelBox resizedBounds(const ModelBox& b, Vector3 size, ResizeMode mode);

}  // namespace jr
