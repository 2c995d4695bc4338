#pragma once
// Draws one camera's view of the 3D scene: a sky gradient behind everything, lit shapes (boxes,
// spheres, capsules, planes) in flat colours under one directional light with a sky/ground
// ambient term and distance fog towards the horizon colour, and blob shadows: dark soft discs on
// the upward-facing surfaces straight below chosen points (the player's feet), so a jump's
// landing spot can be judged. Transparent shapes (alpha < 1) are drawn after the opaque ones,
// farthest first, without writing depth.

#include <map>
#include <memory>
#include <vector>

#include "common/math.h"
#include "desktop/gl.h"
#include "desktop/matrix.h"

namespace jr::desktop {

enum class ShapeKind { Box, Sphere, Capsule, Plane };

/// One shape to draw. The mesh is the unit shape of shapes.h, placed by `model`.
struct ShapeDraw {
  ShapeKind kind = ShapeKind::Box;
  Mat4 model;                  ///< shape-local to world
  Color colour;                ///< flat colour; alpha < 1 draws it see-through
  float capsuleRadius = 0.5f;  ///< Capsule only: radius in shape-local units (default 0.5)
  float capsuleHeight = 2.f;   ///< Capsule only: end-to-end height along local +Y (default 2)
};

/// A blob shadow below `foot` (world position of the caster's lowest point).
struct BlobShadow {
  Vector3 foot;        ///< world position the shadow hangs from
  float radius = 0.5f; ///< disc radius in world units right under the caster; grows slightly with height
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
  Color lightColour{1.0f, 0.97f, 0.9f, 1};
  float fogStart = 60.f;       ///< metres from the camera where fog begins
  float fogEnd = 400.f;        ///< metres where only the horizon colour remains
  std::vector<ShapeDraw> shapes;
  std::vector<BlobShadow> shadows;  ///< the first kMaxShadows are drawn
};

class SceneRenderer {
 public:
  static constexpr int kMaxShadows = 4;

  /// Compiles the shaders and uploads the unit meshes (needs the OpenGL context).
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws the sky then the shapes into the frame's viewport; clears its depth first.
  void draw(const SceneFrame& frame);
  /// Triangles submitted by the last draw (the frame-time overlay shows it).
  int lastTriangles() const { return lastTriangles_; }
  /// Draw calls issued by the last draw.
  int lastDrawCalls() const { return lastDrawCalls_; }

 private:
  const GpuMesh& capsuleMesh(float radius, float height);
  void drawShape(const ShapeDraw& s);

  ShaderProgram lit_;
  ShaderProgram sky_;
  GLuint skyVao_ = 0;
  GpuMesh box_, sphere_, plane_;
  std::map<std::pair<int, int>, GpuMesh> capsules_;  // by radius and height in millimetres
  GLint uModel_ = -1, uNormalMat_ = -1, uViewProj_ = -1, uColour_ = -1, uLightDir_ = -1, uLightColour_ = -1,
        uSkyTop_ = -1, uSkyGround_ = -1, uFogColour_ = -1, uFog_ = -1, uCamera_ = -1, uShadowCount_ = -1,
        uShadows_ = -1;
  GLint uSkyInvViewProj_ = -1, uSkyCamera_ = -1, uSkyTopS_ = -1, uSkyHorizonS_ = -1, uSkyGroundS_ = -1;
  int lastTriangles_ = 0;
  int lastDrawCalls_ = 0;
};

}  // namespace jr::desktop
