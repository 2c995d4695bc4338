#pragma once
// A model's meshes and textures on the GPU, uploaded on first use and kept with the model.
// Resizable pieces get one upload per size they are drawn at (a level uses a handful).

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "desktop/gl.h"
#include "engine/model.h"

namespace jr::desktop {

/// Vertex attribute locations of the lit and depth shaders.
enum ModelAttribute : GLuint { kPosition = 0, kNormal = 1, kUv = 2, kColour = 3, kJoints = 4, kWeights = 5 };

/// One primitive on the GPU: a vertex array with its buffers.
struct GpuPrimitive {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;   ///< indices
  int material = -1;   ///< index into the model's materials
  bool skinned = false;
};

class GpuModel {
 public:
  /// Keeps `model` alive while uploaded; decodes and uploads its textures now, filtered
  /// anisotropically up to `anisotropy` (1: not) where the driver can.
  GpuModel(std::shared_ptr<const Model> model, float anisotropy);
  ~GpuModel();
  GpuModel(const GpuModel&) = delete;
  GpuModel& operator=(const GpuModel&) = delete;

  const Model& model() const { return *model_; }
  /// The primitives of mesh `mesh`, resized to `size` when `mode` says so (see resizedPrimitive).
  const std::vector<GpuPrimitive>& mesh(int mesh, ResizeMode mode, Vector3 size);
  /// The texture of Model::textures[index] (0 when it could not be decoded).
  GLuint texture(int index) const;

 private:
  std::vector<GpuPrimitive> upload(int mesh, ResizeMode mode, Vector3 size);
  std::shared_ptr<const Model> model_;
  std::vector<std::vector<GpuPrimitive>> meshes_;  // at the model's own size, by mesh
  std::map<std::tuple<int, int, int, int>, std::vector<GpuPrimitive>> resized_;  // mesh, size in mm
  std::vector<GLuint> textures_;
};

}  // namespace jr::desktop
