/*
 * Wraps OpenGL object names in owning C++ objects. Shader sources are compiled, linked and then
 * discarded, leaving one program name, and mesh data is copied into GPU buffers that a vertex
 * array ties together for drawing. Name 0 stands for "owns nothing", which is how moved-from
 * objects skip deletion. Build failures surface as exceptions carrying the driver's log, while
 * errors from other GL calls stay queued until glErrors collects them.
 */
#include "desktop/gl.h"

#include <stdexcept>
#include <utility>

namespace jr::desktop {

namespace {

// The compiler's log of a shader or the linker's of a program, read through `getiv` and `getLog`
// (glGetProgramiv and glGetProgramInfoLog have the shader functions' signatures).
std::string infoLog(GLuint id, PFNGLGETSHADERIVPROC getiv, PFNGLGETSHADERINFOLOGPROC getLog) {
  GLint length = 0;
  getiv(id, GL_INFO_LOG_LENGTH, &length);
  // At least one byte is kept, so a driver reporting length 0 still gets a valid buffer.
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  getLog(id, length, nullptr, log.data());
  return log;
}

// The caller owns the returned shader; on failure it is deleted here before the throw.
GLuint compile(const std::string& name, GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log has to be read before the shader is deleted, since it goes with it.
    const std::string log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    throw std::runtime_error("shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                             " does not compile: " + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // If the fragment shader throws, nothing else would delete the vertex shader already made.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion here, and goes when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = infoLog(id_, glGetProgramiv, glGetProgramInfoLog);
    // A constructor that throws never gets its destructor run, so the program must be deleted
    // here.
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error("shader " + name + " does not link: " + log);
  }
}

ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept : id_(std::exchange(o.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

GpuMesh::GpuMesh(const MeshData& data) : count_(static_cast<GLsizei>(data.indices.size())) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // MeshData is copied into GPU memory, so the caller may drop it afterwards.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records this index buffer binding, so it must be bound while vao_ is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // A vertex is six floats, 24 bytes apart; the normal starts after three of them, at byte 12.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
}

GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : vao_(std::exchange(o.vao_, 0)), vbo_(std::exchange(o.vbo_, 0)), ebo_(std::exchange(o.ebo_, 0)),
      count_(std::exchange(o.count_, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
  if (this != &o) {
    // Deletes this object's own buffers first, as their names are about to be overwritten.
    free();
    vao_ = std::exchange(o.vao_, 0);
    vbo_ = std::exchange(o.vbo_, 0);
    ebo_ = std::exchange(o.ebo_, 0);
    count_ = std::exchange(o.count_, 0);
  }
  return *this;
}

GpuMesh::~GpuMesh() { free(); }

void GpuMesh::free() {
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ebo_ = 0;
}

// Leaves vao_ bound; the program and its uniforms must be set by the caller.
void GpuMesh::draw() const {
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

std::string glErrors() {
  std::string out;
  // glGetError hands out one flag per call and clears it, so the loop runs until none is left.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (!out.empty()) out += ", ";
    out += "0x" + [](GLenum v) {
      static const char* digits = "0123456789abcdef";
      std::string s;
      // Takes four hex digits from the highest down: 0x0502 gives 0, 5, 0, 2, so the text is
      // "0x0502".
      for (int i = 12; i >= 0; i -= 4) s += digits[(v >> i) & 0xf];
      return s;
    }(e);
  }
  return out;
}

}  // namespace jr::desktop
