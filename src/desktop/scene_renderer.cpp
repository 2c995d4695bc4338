#include "desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/shapes.h"

namespace jr::desktop {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColour;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uSkyTop;
uniform vec3 uSkyGround;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform vec3 uCamera;
uniform int uShadowCount;
uniform vec4 uShadows[4];
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float direct = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uSkyGround, uSkyTop, n.y * 0.5 + 0.5) * 0.55 + vec3(0.12);
  float blob = 0.0;
  for (int i = 0; i < uShadowCount; ++i) {
    vec4 s = uShadows[i];
    float below = s.y - vWorld.y;
    if (below > -0.02 && n.y > 0.35) {
      float r = s.w * (1.0 + below * 0.08);
      float d = length(vWorld.xz - s.xz);
      float k = 1.0 - smoothstep(r * 0.45, r, d);
      blob = max(blob, k * clamp(1.0 - below / 15.0, 0.25, 1.0));
    }
  }
  vec3 lit = uColour.rgb * (ambient * (1.0 - 0.45 * blob) + uLightColour * direct * 0.75 * (1.0 - 0.8 * blob));
  float dist = length(vWorld - uCamera);
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColour = vec4(mix(lit, uFogColour, fog), uColour.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCamera;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  // Points on the far plane map affinely to the screen, so their directions interpolate exactly.
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w - uCamera;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColour;
void main() {
  float y = normalize(vDir).y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uGround, sqrt(-y));
  fragColour = vec4(c, 1.0);
}
)";


// The normal matrix: inverse transpose of the model matrix's upper 3x3, column-major.
void normalMatrix(const Mat4& model, float out[9]) {
  const float a = model.at(0, 0), b = model.at(0, 1), c = model.at(0, 2);
  const float d = model.at(1, 0), e = model.at(1, 1), f = model.at(1, 2);
  const float g = model.at(2, 0), h = model.at(2, 1), i = model.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  const float k = 1.f / det;
  // inverse = adjugate / det = cofactor^T / det; its transpose is cofactor / det.
  const float rows[3][3] = {{A * k, B * k, C * k}, {D * k, E * k, F * k}, {G * k, H * k, I * k}};
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = rows[row][col];
  }
}

void setColour3(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

SceneRenderer::SceneRenderer()
    : lit_("lit", kLitVertex, kLitFragment),
      sky_("sky", kSkyVertex, kSkyFragment),
      box_(makeBox()),
      sphere_(makeSphere()),
      plane_(makePlane()) {
  uModel_ = lit_.uniform("uModel");
  uNormalMat_ = lit_.uniform("uNormalMat");
  uViewProj_ = lit_.uniform("uViewProj");
  uColour_ = lit_.uniform("uColour");
  uLightDir_ = lit_.uniform("uLightDir");
  uLightColour_ = lit_.uniform("uLightColour");
  uSkyTop_ = lit_.uniform("uSkyTop");
  uSkyGround_ = lit_.uniform("uSkyGround");
  uFogColour_ = lit_.uniform("uFogColour");
  uFog_ = lit_.uniform("uFog");
  uCamera_ = lit_.uniform("uCamera");
  uShadowCount_ = lit_.uniform("uShadowCount");
  uShadows_ = lit_.uniform("uShadows");
  uSkyInvViewProj_ = sky_.uniform("uInvViewProj");
  uSkyCamera_ = sky_.uniform("uCamera");
  uSkyTopS_ = sky_.uniform("uTop");
  uSkyHorizonS_ = sky_.uniform("uHorizon");
  uSkyGroundS_ = sky_.uniform("uGround");
  glGenVertexArrays(1, &skyVao_);
}

SceneRenderer::~SceneRenderer() {
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

const GpuMesh& SceneRenderer::capsuleMesh(float radius, float height) {
  const std::pair<int, int> key{static_cast<int>(std::lround(radius * 1000)), static_cast<int>(std::lround(height * 1000))};
  auto it = capsules_.find(key);
  if (it == capsules_.end()) {
    it = capsules_.emplace(key, GpuMesh(makeCapsule(key.first / 1000.f, key.second / 1000.f))).first;
  }
  return it->second;
}

void SceneRenderer::drawShape(const ShapeDraw& s) {
  glUniformMatrix4fv(uModel_, 1, GL_FALSE, s.model.data());
  float nm[9];
  normalMatrix(s.model, nm);
  glUniformMatrix3fv(uNormalMat_, 1, GL_FALSE, nm);
  glUniform4f(uColour_, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
  const GpuMesh* mesh = nullptr;
  switch (s.kind) {
    case ShapeKind::Box: mesh = &box_; break;
    case ShapeKind::Sphere: mesh = &sphere_; break;
    case ShapeKind::Plane: mesh = &plane_; break;
    case ShapeKind::Capsule: mesh = &capsuleMesh(s.capsuleRadius, s.capsuleHeight); break;
  }
  mesh->draw();
  lastTriangles_ += mesh->indexCount() / 3;
  ++lastDrawCalls_;
}

void SceneRenderer::draw(const SceneFrame& f) {
  lastTriangles_ = 0;
  lastDrawCalls_ = 1;  // the sky
  glViewport(f.viewportX, f.viewportY, f.viewportWidth, f.viewportHeight);
  glEnable(GL_SCISSOR_TEST);
  glScissor(f.viewportX, f.viewportY, f.viewportWidth, f.viewportHeight);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const float aspect = static_cast<float>(f.viewportWidth) / static_cast<float>(std::max(f.viewportHeight, 1));
  const Mat4 viewProj = Mat4::perspective(f.fieldOfView, aspect, f.nearPlane, f.farPlane) *
                        Mat4::view(f.cameraPosition, f.cameraRotation);

  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  lit_.use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.data());
  const Vector3 l = f.lightDirection.normalized();
  glUniform3f(uLightDir_, l.x, l.y, l.z);
  setColour3(uLightColour_, f.lightColour);
  setColour3(uSkyTop_, f.sky.top);
  setColour3(uSkyGround_, f.sky.ground);
  setColour3(uFogColour_, f.sky.horizon);
  glUniform2f(uFog_, f.fogStart, f.fogEnd);
  glUniform3f(uCamera_, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  const int shadows = std::min(static_cast<int>(f.shadows.size()), kMaxShadows);
  float packed[kMaxShadows * 4] = {};
  for (int i = 0; i < shadows; ++i) {
    const BlobShadow& s = f.shadows[static_cast<size_t>(i)];
    packed[i * 4 + 0] = s.foot.x;
    packed[i * 4 + 1] = s.foot.y;
    packed[i * 4 + 2] = s.foot.z;
    packed[i * 4 + 3] = s.radius;
  }
  glUniform1i(uShadowCount_, shadows);
  glUniform4fv(uShadows_, kMaxShadows, packed);

  // Closed shapes cull their back faces; planes are drawn from both sides.
  std::vector<const ShapeDraw*> transparent;
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  for (const ShapeDraw& s : f.shapes) {
    if (s.colour.a < 0.999f) {
      transparent.push_back(&s);
      continue;
    }
    if (s.kind == ShapeKind::Plane) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    drawShape(s);
  }
  // The sky after the opaque shapes, at the far plane: only pixels nothing covers are shaded.
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  sky_.use();
  const Mat4 inv = viewProj.inverse();
  glUniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, inv.data());
  glUniform3f(uSkyCamera_, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  setColour3(uSkyTopS_, f.sky.top);
  setColour3(uSkyHorizonS_, f.sky.horizon);
  setColour3(uSkyGroundS_, f.sky.ground);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);

  if (!transparent.empty()) {
    lit_.use();
    const Vector3 cam = f.cameraPosition;
    auto depth = [&](const ShapeDraw* s) {
      const Vector3 p{s->model.at(0, 3), s->model.at(1, 3), s->model.at(2, 3)};
      return (p - cam).sqrLength();
    };
    std::sort(transparent.begin(), transparent.end(), [&](auto* a, auto* b) { return depth(a) > depth(b); });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const ShapeDraw* s : transparent) {
      if (s->kind == ShapeKind::Plane) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      drawShape(*s);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace jr::desktop
