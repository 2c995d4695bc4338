#pragma once
// Draws one camera's view of the 3D scene, in this order:
//   1. the shadow map: the depth of every shape and model seen from the sun, over a box that
//      holds the view out to `shadowDistance` (fitted around the view's slice as a sphere and
//      snapped to whole texels, so shadows neither swim nor shimmer when the camera turns);
//   2. opaque shapes and models, lit by the sun (Lambert, with soft 5-tap filtered shadows on
//      every surface) and a sky-coloured ambient term (the sky's top colour from above, its
//      ground colour from below), textured and vertex-coloured as their materials say, skinned
//      on the GPU by their poses, fading into the horizon colour with distance;
//   3. the sky gradient where nothing was drawn;
//   4. see-through shapes (alpha < 1), farthest first, without writing depth;
//   5. particles as soft round sprites facing the camera (sparks add light, dust blends);
// all into a multisampled target that is then resolved into the window's viewport.
//
// Colours: scene colours (shapes' and renderers' `color`, the sky) are display (sRGB) colours;
// model colours, vertex colours and textures are linear, as glTF says. Lighting runs in linear
// light and the result is written as sRGB.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/math.h"
#include "common/matrix.h"
#include "desktop/gl.h"
#include "engine/model.h"

namespace jr::desktop {

enum class ShapeKind { Box, Sphere, Capsule, Plane };

/// An axis-aligned box in world space (for choosing what casts into the shadow map).
struct WorldBox {
  Vector3 center, extents;
};

/// One shape to draw. The mesh is the unit shape of shapes.h, placed by `model`.
struct ShapeDraw {
  ShapeKind kind = ShapeKind::Box;
  Mat4 model;                  ///< shape-local to world
  Color colour;                ///< display colour; alpha < 1 draws it see-through
  float capsuleRadius = 0.5f;  ///< Capsule only: radius in shape-local units (default 0.5)
  float capsuleHeight = 2.f;   ///< Capsule only: end-to-end height along local +Y (default 2)
  WorldBox bounds;             ///< world bounds
  bool visible = true;         ///< drawn in the view; false: only casts its shadow
};

/// One model (or one node of it, with everything below) to draw.
struct ModelDraw {
  std::shared_ptr<const Model> model;
  int node = -1;                          ///< the node shown (-1: the whole model)
  ResizeMode resize = ResizeMode::None;   ///< resizable pieces are fitted to `size`
  Vector3 size = Vector3::one();          ///< the box a resizable piece is fitted to, metres
  Mat4 world;                             ///< model space to world
  std::vector<Mat4> nodes;                ///< model-space matrix of every node for this frame's pose
  Color tint = Color::white();            ///< display colour multiplying the model's colours
  float scroll = 0;                       ///< metres the scrolling textures have moved along +Z
  WorldBox bounds;                        ///< world bounds
  bool visible = true;                    ///< drawn in the view; false: only casts its shadow
};

/// One particle: a round sprite of `size` metres across.
struct ParticleDraw {
  Vector3 position;
  float size = 0.2f;
  Color colour;         ///< display colour, alpha = opacity
  bool glow = false;    ///< adds light (sparks) instead of covering (dust)
};

/// The sky as a vertical gradient over view directions.
struct SkyGradient {
  Color top{0.33f, 0.55f, 0.86f, 1};      ///< straight up
  Color horizon{0.80f, 0.88f, 0.95f, 1};  ///< at eye level (also the fog colour)
  Color ground{0.42f, 0.45f, 0.47f, 1};   ///< straight down
};

/// Everything one camera sees in one frame.
struct SceneFrame {
  Vector3 cameraPosition;
  Quaternion cameraRotation;
  float fieldOfView = 60.f;    ///< vertical, degrees
  float nearPlane = 0.3f;      ///< metres
  float farPlane = 1000.f;     ///< metres
  /// Viewport in pixels (origin lower left, as OpenGL counts).
  int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
  SkyGradient sky;
  Vector3 lightDirection = Vector3{-0.35f, -0.85f, 0.4f}.normalized();  ///< direction the light travels
  Color lightColour{1.0f, 0.96f, 0.88f, 1};  ///< display colour of the sunlight
  float fogStart = 60.f;       ///< metres from the camera where fog begins
  float fogEnd = 400.f;        ///< metres where only the horizon colour remains
  bool shadows = true;         ///< draw the sun's shadows
  float shadowDistance = 45.f; ///< metres from the camera that shadows reach
  std::vector<ShapeDraw> shapes;
  std::vector<ModelDraw> models;
  std::vector<ParticleDraw> particles;
};

/// Renderer settings fixed for the renderer's life.
struct SceneRendererSettings {
  int samples = 4;            ///< multisampling (1: none)
  int shadowMapSize = 2048;   ///< texels along each side of the shadow map
  float anisotropy = 4;       ///< most anisotropic filtering of model textures (1: none)

  /// The settings for the OpenGL renderer called `glRenderer` (GL_RENDERER). A software
  /// rasteriser (Mesa's llvmpipe or softpipe, SwiftShader, ...) pays CPU time for every sample,
  /// shadow texel and texture read: it gets no multisampling (that alone doubled a frame of
  /// level 1 there), a 1024-texel shadow map and no anisotropic filtering. A GPU gets the
  /// defaults above.
  static SceneRendererSettings forRenderer(std::string_view glRenderer);
  /// Whether `glRenderer` names a software rasteriser.
  static bool softwareRenderer(std::string_view glRenderer);
};

class GpuModel;

class SceneRenderer {
 public:
  /// Compiles the shaders, uploads the unit meshes and makes the shadow map (needs the OpenGL
  /// context); throws std::runtime_error when a shader does not compile.
  explicit SceneRenderer(SceneRendererSettings settings = {});
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws the frame into its viewport of the window (clearing that part first).
  void draw(const SceneFrame& frame);
  /// Triangles submitted by the last draw, shadow pass included (the frame-time overlay shows it).
  int lastTriangles() const { return lastTriangles_; }
  /// Draw calls issued by the last draw.
  int lastDrawCalls() const { return lastDrawCalls_; }
  /// Models uploaded so far (each model once, kept while the renderer lives).
  std::size_t uploadedModels() const { return gpuModels_.size(); }
  const SceneRendererSettings& settings() const { return settings_; }

 private:
  struct Target;
  struct Programs;
  const GpuMesh& capsuleMesh(float radius, float height);
  const GpuMesh& shapeMesh(const ShapeDraw& s);
  GpuModel& gpuModel(const std::shared_ptr<const Model>& m);
  Mat4 shadowMatrix(const SceneFrame& f) const;
  void shadowPass(const SceneFrame& f, const Mat4& lightViewProj);
  void drawShapes(const std::vector<const ShapeDraw*>& shapes, bool depthOnly);
  void drawModel(const ModelDraw& d, bool depthOnly);
  void drawParticles(const SceneFrame& f, const Mat4& viewProj);

  SceneRendererSettings settings_;
  std::unique_ptr<Programs> programs_;
  std::unique_ptr<Target> target_;
  GLuint skyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0, whiteTexture_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  GpuMesh box_, sphere_, plane_;
  std::map<std::pair<int, int>, GpuMesh> capsules_;  // by radius and height in millimetres
  std::unordered_map<const Model*, std::unique_ptr<GpuModel>> gpuModels_;
  int lastTriangles_ = 0;
  int lastDrawCalls_ = 0;
};

}  // namespace jr::desktop
