#pragma once
// The render model: what would be drawn, kept headless so that the game's rules about visibility
// and cameras are testable; the desktop front-end only mirrors it to pixels.
//
// - Screen: the size of the screen (window) in pixels; default 1280 x 720.
// - Renderer: a simple shape (box, sphere, capsule, plane) with a colour on a scene object, or a
//   model (or one node of a model) from assets/models; its enabled flag is the component's own
//   (setEnabled). Its bounds follow the object's transform.
// - Camera: perspective camera looking along its object's forward axis (+Z), with a vertical field
//   of view, near/far clip distances and an aspect ratio (from the screen unless set). The main
//   camera is the first enabled camera, on an active object tagged "MainCamera", in the order the
//   cameras were created.
// - RenderModel: the list of renderers and cameras, visibility and the scene's sky material.
//
// Visibility: each frame, in the subsystems' afterLateFrame stage (after every onLateFrame hook,
// before end-of-frame destruction), the model decides for every renderer whether any enabled
// camera on an active object sees its bounds (the box overlaps the camera's view volume between
// the near and far clip distances; the test is conservative, so a box just beside a corner of the
// volume may count as seen). A renderer that is disabled or whose object is inactive is not
// visible. A renderer takes part from its onCreate until it is destroyed. When a renderer's visibility changed since the previous frame, onVisible or
// onInvisible is called on every created component of the renderer's object (disabled ones and
// those of an inactive object included), once per change; the calls come after the whole pass,
// so a hook may create, enable or destroy renderers safely (they are seen by the next pass).
// Renderers start invisible; an object whose destruction is pending gets no report.
//
// The sky: the scene file's setting "sky" (a sky material, see Codec<SkyMaterial>) sets it when a
// scene loads; code sets it with setSky. It stays until set again.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/math.h"
#include "engine/component.h"
#include "engine/model.h"
#include "engine/world_system.h"

namespace jr {

class RenderModel;

/// The screen (window) size that cameras and the UI lay out against.
class Screen : public WorldSystem {
 public:
  explicit Screen(World& world) : WorldSystem(world) {}
  /// Size in pixels (default 1280 x 720).
  Vector2 size() const { return size_; }
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  /// Sets the size; values below 1 pixel are taken as 1. The front-end calls it when the window
  /// changes, scripts with "screen W H"; cameras and the UI read it at their next use.
  void setSize(float width, float height);

 private:
  Vector2 size_{1280.f, 720.f};
};

/// An axis-aligned box in world space.
struct Bounds {
  Vector3 center;   ///< world position of the middle
  Vector3 extents;  ///< half the size along each world axis (all >= 0)
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool contains(Vector3 p) const;
};

enum class RenderShape { Box, Sphere, Capsule, Plane };

/// A visible shape or model on its object.
///
/// A shape's size is in the object's local units, centred on the object: a box's edge lengths
/// (x, y, z); a sphere's diameter (x); a capsule's diameter (x) and total height (y, along local
/// up); a plane's extent in local x and z (flat, facing local up).
///
/// A model is placed by its root at the object's origin. `size` multiplies the model's own size
/// along each local axis, except for a resizable piece (a node marked "jr_resize": the grass and
/// stone blocks, the belt), which is instead fitted to a box of `size` metres by moving its faces
/// (see resizeOffset in model.h), so that its rounded edges and grass cap keep their thickness and
/// its textures keep their scale. `color` multiplies the model's own colours. A model that cannot
/// be loaded, or a `node` it does not have, is logged once and the shape is shown instead.
class Renderer : public Component {
 public:
  ~Renderer() override;

  RenderShape shape = RenderShape::Box;  ///< which shape is drawn without a model (default a box)
  Vector3 size = Vector3::one();         ///< shape size in local units, or the model's size factor (default 1 x 1 x 1)
  Color color = Color::white();          ///< surface colour, or the tint of a model (default white)
  /// The model shown: a file stem of assets/models ("block_grass"); "" (default) shows the shape.
  std::string model;
  /// The node of the model shown, with everything below it, placed where it is in the whole model;
  /// "" (default) shows the whole model.
  std::string node;
  /// A clip of the model that loops in game time (a flag waving, sails turning) unless an Animator
  /// on the object plays the model; "" (default) for none.
  std::string clip;
  /// Speed of the model's scrolling textures ("jr_scroll", a belt's rubber) in metres per second
  /// along the model's +Z; default 0.
  float scrollSpeed = 0;
  /// Where the shape's centre or the model's root sits in the object's local space, in local
  /// units (default none): a landmark standing on the ground below a trigger's centre.
  Vector3 offset;

  /// The shape's or model's world-space bounding box from the object's current transform.
  Bounds bounds() const;
  /// Whether a camera saw it at the last visibility pass (false until the first pass).
  bool isVisible() const { return visible_; }

  /// The model shown, or nullptr when the renderer shows its shape (no model named, or refused).
  const Model* shownModel() const;
  /// The same, shared (the front-end keeps what it uploaded alive through it).
  std::shared_ptr<const Model> sharedModel() const;
  /// The node shown (-1 for the whole model or without a model).
  int shownNode() const;
  /// How the shown model is fitted to `size` (None: scaled by it).
  ResizeMode resizeMode() const;

  void onCreate() override;
  static void reflect(KindBuilder<Renderer>& k);

 private:
  friend class RenderModel;
  Vector3 localExtents() const;
  void resolve() const;
  RenderModel* model_ = nullptr;
  size_t slot_ = 0;  // position in the model's list
  bool visible_ = false;
  // Bounds cache, valid while the transform's change count, shape and size are unchanged.
  mutable std::uint64_t cachedChange_ = ~0ull;
  mutable RenderShape cachedShape_ = RenderShape::Box;
  mutable Vector3 cachedSize_, cachedOffset_;
  mutable Bounds cachedBounds_;
  // The model named by `model` and `node`, looked up when either name changes.
  mutable std::string resolvedModel_, resolvedNode_;
  mutable bool resolved_ = false;
  mutable std::shared_ptr<const Model> shown_;
  mutable int node_ = -1;
  mutable ResizeMode resize_ = ResizeMode::None;
  mutable ModelBox box_;  // the shown part's rest bounds in model space
};

/// A perspective camera on its object: position and rotation come from the transform.
class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60;  ///< vertical field of view in degrees (default 60)
  float nearClip = 0.3f;   ///< nearest visible distance along forward, world units (default 0.3)
  float farClip = 1000;    ///< farthest visible distance along forward, world units (default 1000)
  float aspect = 0;        ///< width / height; 0 (default) follows the screen

  /// The aspect ratio in use: `aspect` when above 0, else screen width / height.
  float aspectRatio() const;
  /// Viewport position of a world point: x and y run from 0 at the left / bottom edge of the view
  /// to 1 at the right / top edge, z is the distance in front of the camera along its forward
  /// axis (world units; negative behind it, where x and y are mirrored). A point on the camera's
  /// plane (z = 0) maps to (0.5, 0.5, 0).
  Vector3 worldToViewportPoint(Vector3 world) const;
  /// Screen position in pixels (viewport times the screen size), z as above.
  Vector3 worldToScreenPoint(Vector3 world) const;
  /// Whether any part of the box lies inside the view volume (between near and far).
  bool sees(const Bounds& b) const;

  /// The main camera of the world (see the top of this file), or nullptr.
  static Camera* main(World& world);

  void onCreate() override;
  static void reflect(KindBuilder<Camera>& k);

 private:
  friend class RenderModel;
  struct Plane {
    Vector3 normal;  // points into the view volume
    float offset = 0;
  };
  void frustum(Plane (&planes)[6]) const;
  RenderModel* model_ = nullptr;
};

enum class SkyKind { Color, Gradient };

/// A sky: one colour, or a vertical gradient from the horizon to the zenith (and the nadir).
struct SkyMaterial {
  std::string name;                           ///< designer name ("Day", "Night"); "" for none
  SkyKind kind = SkyKind::Color;              ///< plain colour or gradient
  Color color = Color::black();               ///< the colour of a plain sky
  Color top = Color::black();                 ///< gradient colour straight up
  Color horizon = Color::black();             ///< gradient colour at the horizon
  Color bottom = Color::black();              ///< gradient colour straight down
  bool operator==(const SkyMaterial&) const = default;
};

/// Renderers, cameras, visibility and the sky of one world.
class RenderModel : public WorldSystem {
 public:
  explicit RenderModel(World& world);
  ~RenderModel() override;

  /// Every renderer whose onCreate ran and that is not destroyed (in no particular order).
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  /// Every camera whose onCreate ran and that is not destroyed, in creation order.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  /// See Camera::main.
  Camera* mainCamera() const;

  const SkyMaterial& sky() const { return sky_; }
  /// Sets the scene's sky material (also done by the scene setting "sky" when a scene loads).
  void setSky(SkyMaterial sky) { sky_ = std::move(sky); }

  /// Recomputes visibility and sends the reports (the world calls it after the late hooks).
  void afterLateFrame() override;
  /// Number of visibility passes run so far.
  std::uint64_t passes() const { return passes_; }

 private:
  friend class Renderer;
  friend class Camera;
  void add(Renderer& r);
  void remove(Renderer& r);
  void add(Camera& c);
  void remove(Camera& c);

  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  SkyMaterial sky_;
  std::uint64_t passes_ = 0;
};

/// Creates the engine's presentation systems (screen, input, audio, render model) so that their
/// scene settings (the sky) are known before the first scene loads. Programs and tests that load
/// scene files call it once right after making the world; calling it again does nothing.
void installPresentationSystems(World& world);

template <>
struct EnumNames<RenderShape> {
  static constexpr std::array<std::string_view, 4> names{"Box", "Sphere", "Capsule", "Plane"};
};

}  // namespace jr
