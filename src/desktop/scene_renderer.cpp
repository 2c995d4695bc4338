/*
 * Draws a SceneFrame with OpenGL: shapes, rigid or skinned models, a gradient sky and particles,
 * lit by one sun with a shadow map. A frame goes through draw(), which fills the shadow map first
 * because the lit shaders sample it, then paints opaque models and shapes, the sky, transparent
 * shapes and particles, and resolves the multisampled image into the window when one is used. The
 * drawing helpers share the cached program binding in Programs and rely on uniforms and culling
 * set by draw() or shadowPass(), so the order of these steps matters. Capsule and model meshes are
 * built on first use.
 */
#include "desktop/scene_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

#include "desktop/gpu_model.h"
#include "desktop/shapes.h"
#include "engine/animation.h"

namespace jr::desktop {

namespace {

// The most joints a skin may have to be skinned on the GPU (the character has 15).
constexpr int kMaxJoints = 32;
// The sun's brightness over its display colour.
constexpr float kSunStrength = 1.05f;

// Shared head of the lit and depth vertex shaders; vertexSource puts the version line before it.
// The size of uJoints must equal kMaxJoints, since drawModel uploads up to that many matrices. The
// rigid variant returns the identity, so both variants can use the same main.
const char* kSkinning = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uModel;
#ifdef SKINNED
uniform mat4 uJoints[32];
mat4 skin() {
  return aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
         aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
}
#else
mat4 skin() { return mat4(1.0); }
#endif
)";

// uLightDir points from the sun into the scene, so a positive dot product means the normal faces
// away from the sun and has to be flipped before the shadow offset.
const char* kLitVertex = R"(
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;
uniform vec3 uLightDir;
uniform vec2 uUvOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;
out vec2 vUv;
out vec4 vColour;
void main() {
  mat4 s = skin();
  vec4 world = uModel * (s * vec4(aPosition, 1.0));
  vWorld = world.xyz;
  vNormal = uNormalMat * (mat3(s) * aNormal);
  // The point's place in the shadow map, pushed off the surface by about a texel along the normal
  // of the side that faces the sun (no acne, no peter-panning). Computed per vertex: the light's
  // projection is affine, so it interpolates exactly.
  vec3 n = normalize(vNormal);
  if (dot(n, uLightDir) > 0.0) n = -n;
  vec4 p = uLightViewProj * vec4(world.xyz + n * (uShadowTexel * 1.5), 1.0);
  vShadow = p.xyz * 0.5 + 0.5;
  vUv = aUv + uUvOffset;
  vColour = aColour;
  gl_Position = uViewProj * world;
}
)";

// Lights in linear colour and encodes with the 1/2.2 power at the end. Surfaces turned away from
// the sun skip the shadow lookup, as direct is 0 there anyway. Points outside the map count as
// lit, and the shadow fades out over the last 15% of uShadowFar so that its limit shows no edge.
// Fog grows with the square of the distance share: with a range of 50 to 150, a point at 100 gets
// 0.5 * 0.5 = 0.25 of the fog colour.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
in vec2 vUv;
in vec4 vColour;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform sampler2D uAlbedo;
uniform sampler2DShadow uShadowMap;
uniform bool uShadows;
uniform float uShadowFar;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uSkyTop;
uniform vec3 uSkyGround;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform vec3 uCamera;
out vec4 fragColour;

float sunShadow(float dist) {
  if (!uShadows) return 1.0;
  vec3 c = vShadow;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  // Four bilinear comparisons around the point: a soft edge some three texels wide.
  float t = 0.8 / float(textureSize(uShadowMap, 0).x);
  float s = texture(uShadowMap, c + vec3(-t, -t, 0.0));
  s += texture(uShadowMap, c + vec3(t, -t, 0.0));
  s += texture(uShadowMap, c + vec3(-t, t, 0.0));
  s += texture(uShadowMap, c + vec3(t, t, 0.0));
  return mix(s * 0.25, 1.0, smoothstep(uShadowFar * 0.85, uShadowFar, dist));
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 albedo = uBase * texture(uAlbedo, vUv) * vColour;
  float dist = length(vWorld - uCamera);
  float direct = max(dot(n, -uLightDir), 0.0);
  float shade = direct > 0.0 ? sunShadow(dist) : 1.0;
  vec3 ambient = mix(uSkyGround, uSkyTop, n.y * 0.5 + 0.5);
  vec3 lit = albedo.rgb * (ambient + uLightColour * (direct * shade)) + uEmissive;
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  lit = mix(lit, uFogColour, fog * fog);
  fragColour = vec4(pow(max(lit, vec3(0.0)), vec3(1.0 / 2.2)), albedo.a);
}
)";

// The position is computed as in the lit vertex shader, joints included; a difference between the
// two would detach shadows from their casters.
const char* kDepthVertex = R"(
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * (skin() * vec4(aPosition, 1.0))); }
)";

// Nothing to output: the shadow framebuffer has no colour attachment, and depth is written without
// the shader's help.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Builds one triangle from gl_VertexID, with corners (-1, -1), (3, -1) and (-1, 3), which covers
// the whole screen without a vertex buffer. With z equal to w it lands at depth 1, behind all that
// has been drawn.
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

// Writes the colours as given, without the gamma step of the lit shader, so the caller passes them
// unconverted. The square root makes the gradient steepest near the horizon: at y = 0.25 the blend
// is already half way.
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

// Offsets each corner along the camera's right and up axes so that the sprite faces the viewer. A
// diameter of 0.2 puts the edges 0.1 from the centre.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec3 aCorner;  // x, y in -1..1; z: the sprite's diameter
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
  vCorner = aCorner.xy;
  vColour = aColour;
  vec3 p = aCentre + (uRight * aCorner.x + uUp * aCorner.y) * (aCorner.z * 0.5);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Alpha is full out to 0.45 of the radius and falls to zero at 1, which turns the quad into a soft
// disc; the quad's corners, at about 1.41, are discarded.
const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
  float d = length(vCorner);
  float a = vColour.a * (1.0 - smoothstep(0.45, 1.0, d));
  if (a <= 0.003) discard;
  // A brighter core, as sparks and sunlit dust have.
  vec3 c = mix(vColour.rgb, vec3(1.0), 0.3 * (1.0 - smoothstep(0.0, 0.35, d)));
  fragColour = vec4(c, a);
}
)";

// A vertex shader of the skinning part and `main`, for rigid meshes or, with `skinned`, for
// meshes that follow their joints. The two are separate programs because a software rasteriser
// runs every branch of a shader: a branch on a uniform would skin every vertex of every mesh.
std::string vertexSource(const char* main, bool skinned) {
  // GLSL wants the version line first, and SKINNED has to be defined before kSkinning tests it.
  return std::string("#version 330 core\n") + (skinned ? "#define SKINNED\n" : "") + kSkinning + main;
}

// The normal matrix: inverse transpose of the model matrix's upper 3x3, column-major.
void normalMatrix(const Mat4& model, float out[9]) {
  // Normals need this matrix rather than the model's own because an uneven scale would tilt them:
  // stretching x by 2 multiplies a normal's x by 0.5. The capitals are the nine cofactors.
  const float a = model.at(0, 0), b = model.at(0, 1), c = model.at(0, 2);
  const float d = model.at(1, 0), e = model.at(1, 1), f = model.at(1, 2);
  const float g = model.at(2, 0), h = model.at(2, 1), i = model.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  // A model flattened along an axis has determinant 0; the floor keeps the division finite.
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  const float k = 1.f / det;
  // inverse = adjugate / det = cofactor^T / det; its transpose is cofactor / det.
  const float rows[3][3] = {{A * k, B * k, C * k}, {D * k, E * k, F * k}, {G * k, H * k, I * k}};
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = rows[row][col];
  }
}

// Decodes sRGB to linear light, where adding and scaling light is correct: 0.5 becomes about
// 0.214. linear() leaves alpha alone, as it is a coverage and not a colour.
float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
Color linear(Color c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a}; }

}  // namespace

// The lit program for rigid or skinned meshes, with its uniforms' locations.
struct LitProgram {
  ShaderProgram program;
  // A location stays -1 where a program lacks the uniform, such as uJoints in the rigid variant;
  // OpenGL ignores writes to -1.
  GLint model = -1, normalMat = -1, viewProj = -1, uvOffset = -1, joints = -1, base = -1, emissive = -1, albedo = -1,
        shadowMap = -1, shadows = -1, lightViewProj = -1, shadowTexel = -1, shadowFar = -1, lightDir = -1,
        lightColour = -1, skyTop = -1, skyGround = -1, fogColour = -1, fog = -1, camera = -1;
  explicit LitProgram(bool skinned)
      : program(skinned ? "lit (skinned)" : "lit", vertexSource(kLitVertex, skinned).c_str(), kLitFragment) {
    model = program.uniform("uModel");
    normalMat = program.uniform("uNormalMat");
    viewProj = program.uniform("uViewProj");
    uvOffset = program.uniform("uUvOffset");
    joints = program.uniform("uJoints");
    base = program.uniform("uBase");
    emissive = program.uniform("uEmissive");
    albedo = program.uniform("uAlbedo");
    shadowMap = program.uniform("uShadowMap");
    shadows = program.uniform("uShadows");
    lightViewProj = program.uniform("uLightViewProj");
    shadowTexel = program.uniform("uShadowTexel");
    shadowFar = program.uniform("uShadowFar");
    lightDir = program.uniform("uLightDir");
    lightColour = program.uniform("uLightColour");
    skyTop = program.uniform("uSkyTop");
    skyGround = program.uniform("uSkyGround");
    fogColour = program.uniform("uFogColour");
    fog = program.uniform("uFog");
    camera = program.uniform("uCamera");
  }
};

// The shadow map's depth program for rigid or skinned meshes.
struct DepthProgram {
  ShaderProgram program;
  GLint model = -1, joints = -1, lightViewProj = -1;
  explicit DepthProgram(bool skinned)
      : program(skinned ? "depth (skinned)" : "depth", vertexSource(kDepthVertex, skinned).c_str(), kDepthFragment) {
    model = program.uniform("uModel");
    joints = program.uniform("uJoints");
    lightViewProj = program.uniform("uLightViewProj");
  }
};

// Owns the shader programs of the renderer. The pairs are indexed 0 for rigid and 1 for skinned,
// and drawShapes and drawModel rely on that order.
struct SceneRenderer::Programs {
  LitProgram lit[2]{LitProgram(false), LitProgram(true)};        // rigid, skinned
  DepthProgram depth[2]{DepthProgram(false), DepthProgram(true)};  // rigid, skinned
  ShaderProgram sky, particles;
  // Uniform locations of the sky and particle programs.
  GLint sInvViewProj = -1, sCamera = -1, sTop = -1, sHorizon = -1, sGround = -1;
  GLint pViewProj = -1, pRight = -1, pUp = -1;
  // The lit or depth program in use while shapes and models are drawn.
  GLuint inUse = 0;

  Programs() : sky("sky", kSkyVertex, kSkyFragment), particles("particles", kParticleVertex, kParticleFragment) {
    sInvViewProj = sky.uniform("uInvViewProj");
    sCamera = sky.uniform("uCamera");
    sTop = sky.uniform("uTop");
    sHorizon = sky.uniform("uHorizon");
    sGround = sky.uniform("uGround");
    pViewProj = particles.uniform("uViewProj");
    pRight = particles.uniform("uRight");
    pUp = particles.uniform("uUp");
  }
  // Skips the bind when the program is already current. This holds as long as programs change
  // through here during a frame; draw() clears inUse at its start to forget what ran in between.
  void use(const ShaderProgram& p) {
    if (inUse == p.id()) return;
    p.use();
    inUse = p.id();
  }
};

// The multisampled image the view is drawn into before it is resolved into the window.
struct SceneRenderer::Target {
  GLuint fbo = 0, colour = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  ~Target() { free(); }
  // Zeroes the handles so that it can run again, from ensure() or the destructor, without deleting
  // twice.
  void free() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = colour = depth = 0;
  }
  // Reallocates when the size or sample count changes. Colour and depth get the same sample count,
  // which a complete framebuffer requires. If the framebuffer is incomplete, fbo stays 0, so
  // draw() uses the window and the next call tries again.
  void ensure(int w, int h, int s) {
    if (fbo && w == width && h == height && s == samples) return;
    free();
    width = w, height = h, samples = s;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) free();  // drawn straight into the window instead
  }
};

// Looks for known software rasterisers anywhere in the renderer string, ignoring case, so a name
// with a version or CPU details after it still matches. Entries in the list must be lower case, as
// only the searched name is lowered.
bool SceneRendererSettings::softwareRenderer(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "basic render driver"}) {
    if (name.find(soft) != std::string::npos) return true;
  }
  return false;
}

// Cuts the costs that weigh most when the CPU shades the pixels. One sample also makes draw() skip
// the offscreen target and its resolve.
SceneRendererSettings SceneRendererSettings::forRenderer(std::string_view glRenderer) {
  SceneRendererSettings s;
  if (softwareRenderer(glRenderer)) {
    s.samples = 1;
    s.shadowMapSize = 1024;
    s.anisotropy = 1;
  }
  return s;
}

// Creates the GL objects, so a context must be current. A shadow framebuffer the driver does not
// accept ends construction with an exception.
SceneRenderer::SceneRenderer(SceneRendererSettings settings)
    : settings_(settings),
      programs_(std::make_unique<Programs>()),
      target_(std::make_unique<Target>()),
      box_(makeBox()),
      sphere_(makeSphere()),
      plane_(makePlane()) {
  glGenVertexArrays(1, &skyVao_);
  // Texture units of the lit programs' samplers: the albedo on 0, the shadow map on 1.
  for (const LitProgram& lit : programs_->lit) {
    // glUniform writes to the program in use, so each is bound first. The values stay with the
    // program and need no repeat per frame.
    lit.program.use();
    glUniform1i(lit.albedo, 0);
    glUniform1i(lit.shadowMap, 1);
  }
  glUseProgram(0);
  // The shadow map: a depth texture compared in the lit shader (linear filtering: 2 x 2 PCF).
  settings_.shadowMapSize = std::clamp(settings_.shadowMapSize, 256, 8192);
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowMapSize, settings_.shadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns the share of texels that pass instead of a depth, which
  // is what sampler2DShadow expects. A point passes when its depth is at most the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // A framebuffer without a colour attachment is complete only with its draw and read buffers off.
  // The setting belongs to this framebuffer and does not touch the window's.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    throw std::runtime_error("the shadow map's framebuffer is not complete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A white texel for untextured surfaces.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Multiplying by white changes nothing, so the lit shader can sample a texture for all surfaces
  // without a branch.
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Particles: a stream of quads (centre, corner and size, colour).
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Ten floats per vertex: three for the centre, two for the corner, one for the size and four for
  // the colour. The order must match what drawParticles writes and the locations in
  // kParticleVertex.
  const GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
}

// Needs the GL context still current, also for the members destroyed after this body, such as the
// offscreen target.
SceneRenderer::~SceneRenderer() {
  gpuModels_.clear();
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
}

const GpuMesh& SceneRenderer::capsuleMesh(float radius, float height) {
  const std::pair<int, int> key{static_cast<int>(std::lround(radius * 1000)), static_cast<int>(std::lround(height * 1000))};
  auto it = capsules_.find(key);
  if (it == capsules_.end()) {
    it = capsules_.emplace(key, GpuMesh(makeCapsule(key.first / 1000.f, key.second / 1000.f))).first;
  }
  return it->second;
}

// Box, sphere and plane each share one mesh that the model matrix sizes. Capsules get a mesh per
// radius and height, since scaling one unevenly would distort its round ends.
const GpuMesh& SceneRenderer::shapeMesh(const ShapeDraw& s) {
  switch (s.kind) {
    case ShapeKind::Box: return box_;
    case ShapeKind::Sphere: return sphere_;
    case ShapeKind::Plane: return plane_;
    case ShapeKind::Capsule: return capsuleMesh(s.capsuleRadius, s.capsuleHeight);
  }
  return box_;
}

// Uploads a model the first time it is drawn and finds it by address afterwards, so equal models
// loaded separately are uploaded separately.
GpuModel& SceneRenderer::gpuModel(const std::shared_ptr<const Model>& m) {
  auto it = gpuModels_.find(m.get());
  if (it == gpuModels_.end()) it = gpuModels_.emplace(m.get(), std::make_unique<GpuModel>(m, settings_.anisotropy)).first;
  return *it->second;
}

Mat4 SceneRenderer::shadowMatrix(const SceneFrame& f) const {
  // The slice of the view that gets shadows, as a sphere: its size does not change as the camera
  // turns, so texels stay put.
  const float aspect = static_cast<float>(f.viewportWidth) / static_cast<float>(std::max(f.viewportHeight, 1));
  // Half the view's height and width at distance 1; a corner at distance z lies z * sqrt(tx * tx +
  // ty * ty) off the axis.
  const float ty = std::tan(f.fieldOfView * 0.5f * kDeg2Rad), tx = ty * aspect;
  const float n = f.nearPlane, d = std::min(f.shadowDistance, f.farPlane);
  // The centre along the view axis that is equally far from the near and far corners.
  const float k2 = tx * tx + ty * ty;
  // Setting the distances to near and far corners equal and solving for the centre gives this
  // formula. With n = 1, d = 9 and k2 = 0.25 it yields 6.25, and both squared distances come to
  // 27.8125. A wide view would push the centre past d; the clamp stops it there and the larger
  // distance below then sets the radius.
  const float zc = std::clamp(0.5f * (d + n) * (1.f + k2), n, d);
  const float far2 = (d * d * k2) + (d - zc) * (d - zc), near2 = (n * n * k2) + (zc - n) * (zc - n);
  float radius = std::sqrt(std::max(far2, near2));
  // Rounding up to the next half unit hides float noise that would otherwise change the texel size
  // between frames: 5.27 becomes 5.5.
  radius = std::ceil(radius * 2.f) * 0.5f;
  const Vector3 centre = f.cameraPosition + f.cameraRotation * Vector3{0, 0, zc};

  const Vector3 l = f.lightDirection.normalized();
  // Under a nearly vertical sun the usual up vector is almost parallel to the light and no longer
  // fixes the roll, so another axis takes over.
  const Vector3 up = std::fabs(l.y) > 0.99f ? Vector3::forward() : Vector3::up();
  const Mat4 lightView = Mat4::view(Vector3::zero(), Quaternion::lookRotation(l, up));
  Vector3 c = lightView.transformPoint(centre);
  const float texel = 2.f * radius / static_cast<float>(settings_.shadowMapSize);
  // Moves the map in whole texels, or shadow edges would shimmer as the camera moves. With radius
  // 32 and 2048 texels a texel is 0.03125, so 1.05 snaps to 1.03125. The light's view sits at the
  // world origin, which keeps this grid fixed in the world.
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Casters up to 80 m towards the sun from the slice throw their shadow into it.
  const Mat4 proj = Mat4::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - 80.f, c.z + radius);
  return proj * lightView;
}

// Draws in the order given, which matters for transparent shapes. The caller sets the uniforms
// that do not vary by shape. Culling is left as the last shape needed it, so code that follows
// must set it again.
void SceneRenderer::drawShapes(const std::vector<const ShapeDraw*>& shapes, bool depthOnly) {
  Programs& P = *programs_;
  const LitProgram& lit = P.lit[0];
  const DepthProgram& depth = P.depth[0];
  P.use(depthOnly ? depth.program : lit.program);
  // Planes are seen from both sides; the state changes only where the kind of shape does.
  int culling = -1;
  for (const ShapeDraw* s : shapes) {
    const int cull = s->kind == ShapeKind::Plane ? 0 : 1;
    if (cull != culling) {
      if (cull) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      culling = cull;
    }
    if (depthOnly) {
      glUniformMatrix4fv(depth.model, 1, GL_FALSE, s->model.data());
    } else {
      glUniformMatrix4fv(lit.model, 1, GL_FALSE, s->model.data());
      float nm[9];
      normalMatrix(s->model, nm);
      glUniformMatrix3fv(lit.normalMat, 1, GL_FALSE, nm);
      // Colours are authored for display and converted here because the shader lights in linear
      // space.
      const Color c = linear(s->colour);
      glUniform4f(lit.base, c.r, c.g, c.b, c.a);
    }
    const GpuMesh& mesh = shapeMesh(*s);
    mesh.draw();
    lastTriangles_ += mesh.indexCount() / 3;
    ++lastDrawCalls_;
  }
}

// Draws the nodes that have a mesh, either all of them or, when d.node is not negative, just those
// under that node. d.nodes is indexed like the model's nodes, so it needs an entry for each. The
// caller sets culling.
void SceneRenderer::drawModel(const ModelDraw& d, bool depthOnly) {
  Programs& P = *programs_;
  GpuModel& gpu = gpuModel(d.model);
  const Model& m = *d.model;
  const Color tint = linear(d.tint);
  std::vector<Mat4> joints;
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const ModelNode& node = m.nodes[i];
    if (node.mesh < 0 || (d.node >= 0 && !m.isUnder(static_cast<int>(i), d.node))) continue;
    // The shader's joint array holds 32 matrices, so a skin with 33 joints is drawn rigidly
    // through its node instead.
    const bool skinned = node.skin >= 0 && m.skins[static_cast<size_t>(node.skin)].joints.size() <= static_cast<size_t>(kMaxJoints);
    // A skinned mesh goes to model space through its joints; a rigid one through its node.
    const Mat4 world = skinned ? d.world : d.world * d.nodes[i];
    if (skinned) skinMatrices(m, node.skin, d.nodes, joints);
    const LitProgram& lit = P.lit[skinned ? 1 : 0];
    const DepthProgram& depth = P.depth[skinned ? 1 : 0];
    P.use(depthOnly ? depth.program : lit.program);
    glUniformMatrix4fv(depthOnly ? depth.model : lit.model, 1, GL_FALSE, world.data());
    if (skinned) {
      glUniformMatrix4fv(depthOnly ? depth.joints : lit.joints, static_cast<GLsizei>(joints.size()), GL_FALSE, joints[0].data());
    }
    if (!depthOnly) {
      float nm[9];
      // For skinned meshes this covers the model's placement alone; the shader applies the joints'
      // rotation to the normal first.
      normalMatrix(world, nm);
      glUniformMatrix3fv(lit.normalMat, 1, GL_FALSE, nm);
    }
    // The node's mode decides only whether it takes part in resizing; how it is resized comes from
    // the draw.
    const ResizeMode resize = node.resize != ResizeMode::None ? d.resize : ResizeMode::None;
    for (const GpuPrimitive& p : gpu.mesh(node.mesh, resize, d.size)) {
      if (!depthOnly) {
        // A primitive without a material is drawn white and without glow, so the tint alone
        // colours it. The material's base colour is multiplied as it stands, while the tint has
        // been converted to linear.
        const ModelMaterial* mat = p.material >= 0 ? &m.materials[static_cast<size_t>(p.material)] : nullptr;
        const Color b = mat ? mat->baseColor : Color::white();
        glUniform4f(lit.base, b.r * tint.r, b.g * tint.g, b.b * tint.b, b.a * tint.a);
        const Vector3 e = mat ? mat->emissive : Vector3::zero();
        glUniform3f(lit.emissive, e.x, e.y, e.z);
        const GLuint tex = mat ? gpu.texture(mat->texture) : 0;
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
        // The belt's rubber runs along the model's +Z, which its texture's v follows backwards.
        const float tile = mat && mat->tileMetres > 0 ? mat->tileMetres : 1.f;
        // Written for each primitive, as the uniform would otherwise keep the offset of the last
        // scrolling one. A scroll of 0.5 with a tile of 2 shifts v by -0.25.
        glUniform2f(lit.uvOffset, 0.f, mat && mat->scrolls ? -d.scroll / tile : 0.f);
      }
      glBindVertexArray(p.vao);
      glDrawElements(GL_TRIANGLES, p.count, GL_UNSIGNED_INT, nullptr);
      lastTriangles_ += p.count / 3;
      ++lastDrawCalls_;
    }
  }
}

namespace {

// Whether a world box reaches into the light's view box (or lies between it and the sun).
bool castsInto(const WorldBox& b, const Mat4& lightViewProj) {
  // The absolute matrix entries turn the box's half sizes into half sizes along the light's axes.
  // A centre at x = 1.3 with a reach of 0.4 starts at 0.9 and passes. Depth is tested on the far
  // side alone, because a box nearer the sun can still shade the slice.
  const Vector3 c = lightViewProj.transformPoint(b.center);
  float ex = 0, ey = 0, ez = 0;
  for (int k = 0; k < 3; ++k) {
    const float e = k == 0 ? b.extents.x : k == 1 ? b.extents.y : b.extents.z;
    ex += std::fabs(lightViewProj.at(0, k)) * e;
    ey += std::fabs(lightViewProj.at(1, k)) * e;
    ez += std::fabs(lightViewProj.at(2, k)) * e;
  }
  return c.x + ex >= -1 && c.x - ex <= 1 && c.y + ey >= -1 && c.y - ey <= 1 && c.z - ez <= 1;
}

}  // namespace

// Renders casters into the shadow map and leaves its framebuffer and viewport bound; draw() sets
// its own afterwards. The depth mask goes on before the clear because glClear obeys it.
void SceneRenderer::shadowPass(const SceneFrame& f, const Mat4& lightViewProj) {
  Programs& P = *programs_;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the sun so that surfaces do not shadow themselves. It
  // is switched off at the end, or the main view's depths would shift too.
  glPolygonOffset(1.5f, 3.f);
  for (const DepthProgram& d : P.depth) {
    P.use(d.program);
    glUniformMatrix4fv(d.lightViewProj, 1, GL_FALSE, lightViewProj.data());
  }
  std::vector<const ShapeDraw*> casters;
  for (const ShapeDraw& s : f.shapes) {
    // Shapes less than half opaque throw no shadow. The visible flag is not consulted, since
    // something outside the view can still cast into it.
    if (s.colour.a >= 0.5f && castsInto(s.bounds, lightViewProj)) casters.push_back(&s);
  }
  drawShapes(casters, true);
  // drawShapes may have ended on a plane with culling off.
  glEnable(GL_CULL_FACE);
  for (const ModelDraw& m : f.models) {
    if (castsInto(m.bounds, lightViewProj)) drawModel(m, true);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws dust with ordinary blending, then glow additively on top. Particles are tested against the
// scene's depth but do not write it, so they do not cut holes into each other.
void SceneRenderer::drawParticles(const SceneFrame& f, const Mat4& viewProj) {
  if (f.particles.empty()) return;
  Programs& P = *programs_;
  const Vector3 right = f.cameraRotation * Vector3::right(), up = f.cameraRotation * Vector3::up();
  std::vector<float> glow, dust;
  // Expands a particle into two triangles, six vertices of ten floats, all with the same centre;
  // the vertex shader spreads the corners.
  auto quad = [](std::vector<float>& out, const ParticleDraw& p) {
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      out.insert(out.end(), {p.position.x, p.position.y, p.position.z, c[0], c[1], p.size, p.colour.r, p.colour.g, p.colour.b,
                             p.colour.a});
    }
  };
  for (const ParticleDraw& p : f.particles) quad(p.glow ? glow : dust, p);
  P.use(P.particles);
  glUniformMatrix4fv(P.pViewProj, 1, GL_FALSE, viewProj.data());
  glUniform3f(P.pRight, right.x, right.y, right.z);
  glUniform3f(P.pUp, up.x, up.y, up.z);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<float>& v = pass == 0 ? dust : glow;
    if (v.empty()) continue;
    if (pass == 0) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    // Ten floats make a vertex and thirty a triangle: one particle's 60 floats give 6 vertices and
    // 2 triangles.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 10));
    lastTriangles_ += static_cast<int>(v.size() / 30);
    ++lastDrawCalls_;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Leaves culling, blending and the depth test off and the window's framebuffer bound, whichever
// target was used. The viewport, by contrast, stays as set for that target.
void SceneRenderer::draw(const SceneFrame& f) {
  lastTriangles_ = 0;
  lastDrawCalls_ = 1;  // the sky
  Programs& P = *programs_;
  P.inUse = 0;  // others' programs ran since the last frame
  // At least one pixel each way, so a minimised window cannot cause a division by zero in the
  // aspect.
  const int w = std::max(f.viewportWidth, 1), h = std::max(f.viewportHeight, 1);
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const Mat4 view = Mat4::view(f.cameraPosition, f.cameraRotation);
  const Mat4 viewProj = Mat4::perspective(f.fieldOfView, aspect, f.nearPlane, f.farPlane) * view;

  // Shapes and models for every surface attribute the shapes' meshes lack.
  glVertexAttrib2f(kUv, 0.f, 0.f);
  // A mesh without an array for an attribute reads these constants. White leaves the base colour
  // unchanged, and a full weight on joint 0 keeps the weights summing to 1.
  glVertexAttrib4f(kColour, 1.f, 1.f, 1.f, 1.f);
  glVertexAttrib4f(kJoints, 0.f, 0.f, 0.f, 0.f);
  glVertexAttrib4f(kWeights, 1.f, 0.f, 0.f, 0.f);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  const Mat4 lightViewProj = f.shadows ? shadowMatrix(f) : Mat4::identity();
  if (f.shadows) shadowPass(f, lightViewProj);

  // Into the multisampled image (or straight into the window's viewport without one).
  const bool multisampled = settings_.samples > 1;
  if (multisampled) target_->ensure(w, h, settings_.samples);
  const bool offscreen = multisampled && target_->fbo;
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? target_->fbo : 0);
  if (offscreen) {
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
  } else {
    glViewport(f.viewportX, f.viewportY, w, h);
    // glClear ignores the viewport but obeys the scissor, which therefore keeps the clear inside
    // this view.
    glEnable(GL_SCISSOR_TEST);
    glScissor(f.viewportX, f.viewportY, w, h);
  }
  glDepthMask(GL_TRUE);
  // Colour needs no clear, because the sky fills the pixels that opaque surfaces leave open.
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  const Vector3 l = f.lightDirection.normalized();
  // The same limit shadowMatrix uses, so shadows fade out where the map's slice ends.
  const float shadowReach = std::min(f.shadowDistance, f.farPlane);
  const Color sun = linear(f.lightColour), top = linear(f.sky.top), ground = linear(f.sky.ground), fog = linear(f.sky.horizon);
  // The ambient term: the sky's light from above (its zenith and horizon, half white so that warm
  // colours in the shade stay warm), the ground's bounce from below.
  auto sky = [&](float zenith, float horizon, float white) { return zenith * 0.22f + horizon * 0.28f + white; };
  // Uniforms belong to a program, so the rigid and the skinned one each get the frame's values.
  for (const LitProgram& lit : P.lit) {
    P.use(lit.program);
    glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, viewProj.data());
    glUniformMatrix4fv(lit.lightViewProj, 1, GL_FALSE, lightViewProj.data());
    glUniform1i(lit.shadows, f.shadows ? 1 : 0);
    glUniform1f(lit.shadowFar, shadowReach);
    // An estimate of a texel's size in the world, as the map's true radius comes from the view's
    // shape. A reach of 60 over 2048 texels gives about 0.059, and the shader offsets by 1.5 times
    // that.
    glUniform1f(lit.shadowTexel, 2.f * shadowReach / static_cast<float>(settings_.shadowMapSize));
    glUniform3f(lit.lightDir, l.x, l.y, l.z);
    glUniform3f(lit.lightColour, sun.r * kSunStrength, sun.g * kSunStrength, sun.b * kSunStrength);
    glUniform3f(lit.skyTop, sky(top.r, fog.r, 0.3f), sky(top.g, fog.g, 0.3f), sky(top.b, fog.b, 0.3f));
    glUniform3f(lit.skyGround, ground.r * 0.3f + 0.12f, ground.g * 0.3f + 0.12f, ground.b * 0.3f + 0.12f);
    glUniform3f(lit.fogColour, fog.r, fog.g, fog.b);
    glUniform2f(lit.fog, f.fogStart, f.fogEnd);
    glUniform3f(lit.camera, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    glUniform2f(lit.uvOffset, 0.f, 0.f);
    glUniform3f(lit.emissive, 0.f, 0.f, 0.f);
  }
  // Unit 0 must be active again afterwards, because the drawing code binds surface textures to
  // whichever unit is active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);

  // Opaque surfaces nearest first: the depth test then spares the shading of what lies behind.
  const Vector3 eye = f.cameraPosition;
  // Distance to the sphere around the box, 0 when the camera is inside it: a centre 10 away with
  // extents (3, 0, 4) counts as 5.
  auto nearness = [&](const WorldBox& b) { return std::max(0.f, distance(b.center, eye) - b.extents.length()); };
  std::vector<const ShapeDraw*> opaque, transparent;
  for (const ShapeDraw& s : f.shapes) {
    // Hidden shapes are left out of the view here, after the shadow pass has used them.
    if (!s.visible) continue;
    (s.colour.a < 0.999f ? transparent : opaque).push_back(&s);
  }
  std::sort(opaque.begin(), opaque.end(), [&](auto* a, auto* b) { return nearness(a->bounds) < nearness(b->bounds); });
  std::vector<const ModelDraw*> models;
  for (const ModelDraw& m : f.models) {
    if (m.visible) models.push_back(&m);
  }
  std::sort(models.begin(), models.end(), [&](auto* a, auto* b) { return nearness(a->bounds) < nearness(b->bounds); });
  // Models before shapes: in a dressed scene the shapes left are mostly wide planes under the
  // course (the lava), which count as near by their bounds but lie behind nearly all the models.
  glEnable(GL_CULL_FACE);
  for (const ModelDraw* m : models) drawModel(*m, false);
  // drawShapes sets neither texture, scroll nor glow, so what the last model left behind must be
  // reset or it would show on the shapes.
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  // The shapes, opaque and transparent, take the rigid program as the models left it.
  P.use(P.lit[0].program);
  glUniform2f(P.lit[0].uvOffset, 0.f, 0.f);
  glUniform3f(P.lit[0].emissive, 0.f, 0.f, 0.f);
  drawShapes(opaque, false);

  // The sky after the opaque surfaces, at the far plane: only pixels nothing covers are shaded.
  glDisable(GL_CULL_FACE);
  // The sky's depth equals the cleared value of 1, which a strict less-than test would reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  P.use(P.sky);
  const Mat4 inv = viewProj.inverse();
  glUniformMatrix4fv(P.sInvViewProj, 1, GL_FALSE, inv.data());
  glUniform3f(P.sCamera, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  // Passed without linear(), as the sky shader writes them straight to the screen; the fog colour
  // above is converted because the lit shader encodes it again.
  glUniform3f(P.sTop, f.sky.top.r, f.sky.top.g, f.sky.top.b);
  glUniform3f(P.sHorizon, f.sky.horizon.r, f.sky.horizon.g, f.sky.horizon.b);
  glUniform3f(P.sGround, f.sky.ground.r, f.sky.ground.g, f.sky.ground.b);
  glBindVertexArray(skyVao_);
  // The three vertices come from gl_VertexID. The vertex array holds no attributes but must be
  // bound, since the core profile refuses to draw without one.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);

  if (!transparent.empty()) {
    const Vector3 cam = f.cameraPosition;
    // Far shapes go first so that nearer ones blend over them. Squared distances to the shapes'
    // origins suffice, as they are used just for ordering.
    auto depth = [&](const ShapeDraw* s) { return (s->model.translationPart() - cam).sqrLength(); };
    std::sort(transparent.begin(), transparent.end(), [&](auto* a, auto* b) { return depth(a) > depth(b); });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent shapes are hidden by opaque ones in front but write no depth, so they do not
    // hide each other or the particles drawn next.
    glDepthMask(GL_FALSE);
    drawShapes(transparent, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  drawParticles(f, viewProj);

  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  if (offscreen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Averages the samples into the window. Such a resolve needs source and destination of equal
    // size. Depth is not copied, so later drawing cannot test against the scene.
    glBlitFramebuffer(0, 0, w, h, f.viewportX, f.viewportY, f.viewportX + w, f.viewportY + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

}  // namespace jr::desktop
