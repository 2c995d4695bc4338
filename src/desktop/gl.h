#pragma once
// OpenGL helpers: GLEW's declarations, shader programs and a GPU mesh of position + normal
// vertices. Every function here needs the window's OpenGL 3.3 context to be current.

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace jr::desktop {

/// A linked vertex + fragment shader program; deleted with the object.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  /// Compiles and links; throws std::runtime_error with `name` and the compiler's log on failure.
  ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
  ShaderProgram(ShaderProgram&& o) noexcept;
  ShaderProgram& operator=(ShaderProgram&& o) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  /// Location of a uniform (-1 when the program has none of that name).
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

/// A vertex of the lit meshes: position and normal in the shape's local space.
struct MeshVertex {
  float px, py, pz;  ///< position
  float nx, ny, nz;  ///< unit normal, pointing out of the shape
};

/// Triangles on the CPU side (see shapes.h for the builders).
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle, counter-clockwise seen from outside
};

/// A mesh uploaded to the GPU (vertex array, vertex and index buffers); deleted with the object.
class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const MeshData& data);
  GpuMesh(GpuMesh&& o) noexcept;
  GpuMesh& operator=(GpuMesh&& o) noexcept;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  ~GpuMesh();

  void draw() const;
  GLsizei indexCount() const { return count_; }

 private:
  void free();
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  GLsizei count_ = 0;
};

/// The OpenGL error flags raised since the last call, as text ("" when none).
std::string glErrors();

}  // namespace jr::desktop
