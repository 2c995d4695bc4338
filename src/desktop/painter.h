#pragma once
// 2D drawing in window pixels (origin top left, y down) for the UI and the overlays: filled and
// rounded rectangles, circles and textured quads, batched into as few draw calls as the
// textures allow, alpha-blended in call order.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/math.h"
#include "desktop/gl.h"

namespace jr::desktop {

/// A 2D texture on the GPU; deleted with the object.
class GlTexture {
 public:
  GlTexture() = default;
  /// Uploads RGBA8 pixels, rows from the top; `smooth` picks linear filtering.
  GlTexture(int width, int height, const std::uint8_t* rgba, bool smooth = true);
  GlTexture(GlTexture&& o) noexcept;
  GlTexture& operator=(GlTexture&& o) noexcept;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  ~GlTexture();

  GLuint id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
};

/// A rectangle in window pixels, origin top left, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

class Painter {
 public:
  Painter();

  /// Starts a 2D pass over a window of `width` x `height` pixels.
  void begin(int width, int height);
  /// Draws what is still batched and restores the state the 3D pass expects.
  void end();

  void fillRect(const PixelRect& r, Color c);
  /// A rectangle with rounded corners of `radius` pixels (clamped to half the shorter side).
  void roundedRect(const PixelRect& r, float radius, Color c);
  void circle(float cx, float cy, float radius, Color c);
  /// A texture (or the part `uv` of it: u0, v0, u1, v1 with v down) tinted by `tint`.
  void image(const GlTexture& t, const PixelRect& r, Color tint, PixelRect uv = {0, 0, 1, 1});
  /// Only pixels inside `r` are drawn from now on (nullopt: everywhere).
  void setClip(std::optional<PixelRect> r);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Draw calls issued since begin().
  int drawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };
  void quad(GLuint texture, const PixelRect& r, const PixelRect& uv, Color c);
  void flush();

  ShaderProgram program_;
  GLint uProjection_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  GlTexture white_, rounded_, disc_;
  std::vector<Vertex> vertices_;
  GLuint batchTexture_ = 0;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
  std::optional<PixelRect> clip_;
};

}  // namespace jr::desktop
