/*
 * Collects textured, coloured quads in `vertices_` and sends them to OpenGL in batches, one draw
 * call per run of quads with the same texture. Every shape ends up in quad(): solid fills sample a
 * single white texel, round shapes sample generated masks whose alpha is the coverage. A texture
 * change, a new clip or the end of the pass triggers flush(), so later shapes blend over earlier
 * ones. Drawing calls belong between begin(), which sets projection and blend state, and end(). A
 * batch holds only the texture's id, so that texture must stay alive until the flush.
 */
#include "desktop/painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/matrix.h"

namespace jr::desktop {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
  fragColour = texture(uTexture, vUv) * vColour;
}
)";

// Size of the generated masks; the rounded mask's corner radius is half of it.
constexpr int kMask = 64;

// White pixels whose alpha covers a disc of the whole texture, anti-aliased over one pixel.
std::vector<std::uint8_t> discMask(int size) {
  // Colour stays white even where alpha is 0, so linear filtering at the rim mixes only alpha and
  // does not darken the edge.
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
  const float c = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      // Coverage falls from 1 to 0 between half a pixel inside and half a pixel outside the
      // radius; a pixel centre exactly on it gets 0.5, stored as 128.
      const float a = std::clamp(c - d + 0.5f, 0.f, 1.f);
      px[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255.f + 0.5f);
    }
  }
  return px;
}

}  // namespace

GlTexture::GlTexture(int width, int height, const std::uint8_t* rgba, bool smooth) : width_(width), height_(height) {
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  // No mipmaps are uploaded, so the minifying filter must be a plain one; OpenGL's default expects
  // mipmaps and would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The source is left with id 0, which its destructor skips, so just one object deletes the
// texture.
GlTexture::GlTexture(GlTexture&& o) noexcept
    : id_(std::exchange(o.id_, 0)), width_(std::exchange(o.width_, 0)), height_(std::exchange(o.height_, 0)) {}

GlTexture& GlTexture::operator=(GlTexture&& o) noexcept {
  // Moving an object onto itself would otherwise delete the very texture it is meant to keep.
  if (this != &o) {
    if (id_) glDeleteTextures(1, &id_);
    id_ = std::exchange(o.id_, 0);
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
  }
  return *this;
}

GlTexture::~GlTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

// Needs a current OpenGL context, as it compiles the program and creates textures and buffers.
Painter::Painter() : program_("painter", kVertex, kFragment) {
  uProjection_ = program_.uniform("uProjection");
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = GlTexture(1, 1, white, false);
  const auto disc = discMask(kMask);
  rounded_ = GlTexture(kMask, kMask, disc.data());
  const auto big = discMask(128);
  disc_ = GlTexture(128, 128, big.data());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // A vertex is eight floats: position at byte 0, uv at 8, colour at 16. Each pointer call records
  // the buffer bound at that moment in the vertex array, so `vbo_` has to be bound first, and a
  // change to Vertex has to be repeated here.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

void Painter::begin(int width, int height) {
  // A minimised window may report 0; at least 1 keeps the projection from being built for an empty
  // area.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  drawCalls_ = 0;
  vertices_.clear();
  batchTexture_ = 0;
  clip_.reset();
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that coverage adds up in the target: 0.5 drawn over 0.5 gives
  // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  const Mat4 p = Mat4::ortho2D(static_cast<float>(width_), static_cast<float>(height_));
  glUniformMatrix4fv(uProjection_, 1, GL_FALSE, p.data());
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(program_.uniform("uTexture"), 0);
}

void Painter::end() {
  flush();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void Painter::setClip(std::optional<PixelRect> r) {
  // Quads already batched were issued under the previous clip and must be drawn before the scissor
  // changes.
  flush();
  clip_ = r;
  if (!r) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  const int x = static_cast<int>(std::floor(r->x));
  // The scissor's origin is at the bottom left, so y is flipped: in a window 600 high, a rectangle
  // at y 100 with height 50 starts at 600 - 150 = 450.
  const int y = static_cast<int>(std::floor(height_ - (r->y + r->h)));
  glScissor(x, y, std::max(0, static_cast<int>(std::ceil(r->w))), std::max(0, static_cast<int>(std::ceil(r->h))));
}

void Painter::quad(GLuint texture, const PixelRect& r, const PixelRect& uv, Color c) {
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  if (texture != batchTexture_) {
    flush();
    batchTexture_ = texture;
  }
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  // In `uv` the fields w and h hold the end coordinates u1 and v1, not a size.
  const float u0 = uv.x, v0 = uv.y, u1 = uv.w, v1 = uv.h;
  const Vertex q[6] = {{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, {x1, y0, u1, v0, c.r, c.g, c.b, c.a},
                       {x1, y1, u1, v1, c.r, c.g, c.b, c.a}, {x0, y0, u0, v0, c.r, c.g, c.b, c.a},
                       {x1, y1, u1, v1, c.r, c.g, c.b, c.a}, {x0, y1, u0, v1, c.r, c.g, c.b, c.a}};
  vertices_.insert(vertices_.end(), q, q + 6);
}

void Painter::flush() {
  if (vertices_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

void Painter::fillRect(const PixelRect& r, Color c) { quad(white_.id(), r, {0, 0, 1, 1}, c); }

void Painter::roundedRect(const PixelRect& r, float radius, Color c) {
  radius = std::clamp(radius, 0.f, std::min(r.w, r.h) * 0.5f);
  // A radius below half a pixel would not show, and a plain fill needs one quad instead of nine.
  if (radius < 0.5f) {
    fillRect(r, c);
    return;
  }
  // Nine slices: the mask's quarters at the corners, its middle line stretched between them.
  const float xs[4] = {r.x, r.x + radius, r.x + r.w - radius, r.x + r.w};
  const float ys[4] = {r.y, r.y + radius, r.y + r.h - radius, r.y + r.h};
  // The two equal middle values make the centre cells sample the mask's middle line, where
  // coverage is full along the straight edges.
  const float us[4] = {0.f, 0.5f, 0.5f, 1.f};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Cells meet without overlapping, so a translucent colour is not blended twice. With the
      // radius at half the height, as in 100 x 40 with radius 20, the middle row has height 0 and
      // quad() drops it.
      const PixelRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (i == 1 && j == 1) {
        quad(white_.id(), cell, {0, 0, 1, 1}, c);
      } else {
        quad(rounded_.id(), cell, {us[i], us[j], us[i + 1], us[j + 1]}, c);
      }
    }
  }
}

void Painter::circle(float cx, float cy, float radius, Color c) {
  // The mask is stretched to the circle's size and its soft rim with it: at radius 256 the
  // 128-texel disc is enlarged four times.
  quad(disc_.id(), {cx - radius, cy - radius, radius * 2, radius * 2}, {0, 0, 1, 1}, c);
}

void Painter::image(const GlTexture& t, const PixelRect& r, Color tint, PixelRect uv) { quad(t.id(), r, uv, tint); }

}  // namespace jr::desktop
