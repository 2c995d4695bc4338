/*
 * Turns a loaded model into GPU textures and vertex buffers. Textures are decoded and uploaded at
 * construction, but meshes wait until they are first asked for, so the GL context must be current
 * then as well as at destruction. A mesh at unit size is kept by its index, and each resized
 * variant is built on the CPU and cached under its size in whole millimetres. Cached entries live
 * as long as the model, so a size that changes continuously adds new buffers at each step.
 */
#include "desktop/gpu_model.h"

#include <cmath>
#include <cstdio>

#include "desktop/png.h"

namespace jr::desktop {

namespace {

// Interleaved layout of 20 floats, 80 bytes, that the attribute offsets below are taken from.
// Joint indices are stored as floats so that all attributes share one type; small whole numbers
// survive that exactly.
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float colour[4];
  float joints[4];
  float weights[4];
};

// The returned value holds plain GL names that release() must delete; copying it copies the names,
// not the buffers.
GpuPrimitive uploadPrimitive(const ModelPrimitive& p) {
  std::vector<GpuVertex> vertices(p.vertices.size());
  for (size_t i = 0; i < p.vertices.size(); ++i) {
    const ModelVertex& v = p.vertices[i];
    GpuVertex& g = vertices[i];
    g = {{v.position.x, v.position.y, v.position.z},
         {v.normal.x, v.normal.y, v.normal.z},
         {v.uv.x, v.uv.y},
         {v.color.r, v.color.g, v.color.b, v.color.a},
         {static_cast<float>(v.joints[0]), static_cast<float>(v.joints[1]), static_cast<float>(v.joints[2]),
          static_cast<float>(v.joints[3])},
         {v.weights[0], v.weights[1], v.weights[2], v.weights[3]}};
  }
  GpuPrimitive out;
  out.count = static_cast<GLsizei>(p.indices.size());
  out.material = p.material;
  out.skinned = p.skinned;
  glGenVertexArrays(1, &out.vao);
  glGenBuffers(1, &out.vbo);
  glGenBuffers(1, &out.ebo);
  glBindVertexArray(out.vao);
  glBindBuffer(GL_ARRAY_BUFFER, out.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(), GL_STATIC_DRAW);
  // Bound while the vertex array is, which records it for later indexed draws.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)), p.indices.data(),
               GL_STATIC_DRAW);
  // Each call ties its attribute to the buffer bound to GL_ARRAY_BUFFER at that moment, so out.vbo
  // must still be bound. Offsets are in bytes: uv, for one, starts after six floats, at 24.
  auto attribute = [](GLuint location, int components, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offset));
  };
  attribute(kPosition, 3, offsetof(GpuVertex, position));
  attribute(kNormal, 3, offsetof(GpuVertex, normal));
  attribute(kUv, 2, offsetof(GpuVertex, uv));
  attribute(kColour, 4, offsetof(GpuVertex, colour));
  attribute(kJoints, 4, offsetof(GpuVertex, joints));
  attribute(kWeights, 4, offsetof(GpuVertex, weights));
  glBindVertexArray(0);
  return out;
}

void release(std::vector<GpuPrimitive>& list) {
  for (GpuPrimitive& p : list) {
    glDeleteBuffers(1, &p.ebo);
    glDeleteBuffers(1, &p.vbo);
    glDeleteVertexArrays(1, &p.vao);
  }
  list.clear();
}

// Rounds to the nearest millimetre, so sizes that differ by float noise share a key: 1.0004 gives
// 1000, 1.0006 gives 1001.
int millimetres(float v) { return static_cast<int>(std::lround(v * 1000.f)); }

}  // namespace

GpuModel::GpuModel(std::shared_ptr<const Model> model, float anisotropy) : model_(std::move(model)) {
  meshes_.resize(model_->meshes.size());
  // One slot per model texture, with 0 for not loaded, so that material indices keep matching when
  // one fails.
  textures_.assign(model_->textures.size(), 0);
  for (size_t i = 0; i < model_->textures.size(); ++i) {
    const ModelTexture& t = model_->textures[i];
    const Result<PixelImage> decoded = decodePng(t.data, model_->name + ".glb texture \"" + t.name + "\"");
    if (!decoded) {
      // A texture that cannot be decoded is reported and skipped; the rest of the model still
      // loads.
      std::fprintf(stderr, "jumprun: %s\n", decoded.error().c_str());
      continue;
    }
    const PixelImage& image = *decoded;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // glTF's texture origin is the top left, as the image rows come: no flip.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Mip levels are derived from level 0, so this has to follow the upload. The minifying filter
    // below needs them.
    glGenerateMipmap(GL_TEXTURE_2D);
    const GLint wrap = t.clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Nearest mip level, bilinear within it: half the texel reads of trilinear filtering, which
    // matters on a software renderer, and no visible banding on these soft textures.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The anisotropy parameter exists only with the extension, and 1 means no extra filtering.
    if (anisotropy > 1 && GLEW_EXT_texture_filter_anisotropic) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    textures_[i] = id;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

GpuModel::~GpuModel() {
  for (auto& m : meshes_) release(m);
  for (auto& [key, m] : resized_) release(m);
  for (GLuint t : textures_) {
    if (t) glDeleteTextures(1, &t);
  }
}

// Gives 0 for a negative index (no texture), one past the end, or a texture that failed to decode.
GLuint GpuModel::texture(int index) const {
  return index >= 0 && static_cast<size_t>(index) < textures_.size() ? textures_[static_cast<size_t>(index)] : 0;
}

// Builds new buffers at every call and leaves their ownership to the caller; mesh() is what caches
// them.
std::vector<GpuPrimitive> GpuModel::upload(int mesh, ResizeMode mode, Vector3 size) {
  std::vector<GpuPrimitive> out;
  for (const ModelPrimitive& p : model_->meshes[static_cast<size_t>(mesh)].primitives) {
    if (mode == ResizeMode::None) {
      out.push_back(uploadPrimitive(p));
      continue;
    }
    // A negative material index means the primitive has none, and the resize gets null.
    const ModelMaterial* m = p.material >= 0 ? &model_->materials[static_cast<size_t>(p.material)] : nullptr;
    out.push_back(uploadPrimitive(resizedPrimitive(p, m, size, mode)));
  }
  return out;
}

// `mesh` must be a valid index, as it is not checked. The returned list belongs to the model and
// must not outlive it.
const std::vector<GpuPrimitive>& GpuModel::mesh(int mesh, ResizeMode mode, Vector3 size) {
  // A size that rounds to 1000 mm on every axis shares the unresized buffers, whatever the mode.
  const bool unit = mode == ResizeMode::None || (millimetres(size.x) == 1000 && millimetres(size.y) == 1000 && millimetres(size.z) == 1000);
  if (unit) {
    auto& m = meshes_[static_cast<size_t>(mesh)];
    // The second test keeps a mesh without primitives, whose list stays empty, from being uploaded
    // again at each call.
    if (m.empty() && !model_->meshes[static_cast<size_t>(mesh)].primitives.empty()) m = upload(mesh, ResizeMode::None, Vector3::one());
    return m;
  }
  // Height separates entries only in Box mode. A size of (2, 3, 0.5) gives 2000, 3000, 500 there,
  // and 2000, 1000, 500 in other modes.
  const auto key = std::make_tuple(mesh, millimetres(size.x), millimetres(mode == ResizeMode::Box ? size.y : 1.f), millimetres(size.z));
  auto it = resized_.find(key);
  if (it == resized_.end()) it = resized_.emplace(key, upload(mesh, mode, size)).first;
  return it->second;
}

}  // namespace jr::desktop
