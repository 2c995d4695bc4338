/*
 * Turns the live world into the plain lists the renderer draws from. buildSceneView reads the sky
 * and camera first, then makes each renderer a shape, a model or nothing, and last copies the
 * particles. The helpers keep no state between frames. Game time drives looping clips and
 * scrolling textures, so both stand still whenever it does.
 */
#include "desktop/scene_view.h"

#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/physics/particle_emitter.h"
#include "engine/render.h"
#include "engine/world.h"

namespace jr::desktop {

namespace {

// Starts at the object itself and climbs to the root, so a tag on any ancestor counts.
bool underShadowTag(const SceneObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    if (t->object().compareTag(kShadowTag)) return true;
  }
  return false;
}

SkyGradient skyOf(const SkyMaterial& m) {
  // Unset is judged by equality with a default-made material, so one whose values happen to match
  // it also gets the daylight gradient.
  if (m == SkyMaterial{}) return SkyGradient{};  // no sky set: the default daylight gradient
  if (m.kind == SkyKind::Color) return SkyGradient{m.color, m.color, m.color};
  return SkyGradient{m.top, m.horizon, m.bottom};
}

// Where the renderer's shape centre or model root is in the world.
Vector3 originOf(const Renderer& r) {
  const Transform& t = r.transform();
  // The offset is in the object's own units: with offset (0, 1, 0) and scale 2, the origin lies 2
  // units along the object's turned up axis.
  return r.offset == Vector3::zero() ? t.position() : t.position() + t.rotation() * jr::scale(r.offset, t.lossyScale());
}

ShapeDraw shapeOf(const Renderer& r) {
  const Transform& t = r.transform();
  const Vector3 scale = t.lossyScale();
  const Vector3 at = originOf(r);
  ShapeDraw s;
  s.colour = r.color;
  const Vector3 size = r.size;
  switch (r.shape) {
    case RenderShape::Box:
      s.kind = ShapeKind::Box;
      s.model = Mat4::trs(at, t.rotation(), jr::scale(size, scale));
      break;
    case RenderShape::Sphere:
      s.kind = ShapeKind::Sphere;
      s.model = Mat4::trs(at, t.rotation(), scale * size.x);
      break;
    case RenderShape::Capsule:
      // Built at its world size so that a stretched capsule keeps round caps.
      s.kind = ShapeKind::Capsule;
      // The wider of the x and z scales sets the radius, and the height never drops below two
      // radii. Size (1, 2, 1) at scale (2, 1, 3) gives radius 1.5 and height max(2, 3) = 3.
      s.capsuleRadius = std::fabs(size.x * 0.5f * std::max(std::fabs(scale.x), std::fabs(scale.z)));
      s.capsuleHeight = std::max(std::fabs(size.y * scale.y), s.capsuleRadius * 2);
      s.model = Mat4::trs(at, t.rotation(), Vector3::one());
      break;
    case RenderShape::Plane:
      s.kind = ShapeKind::Plane;
      s.model = Mat4::trs(at, t.rotation(), jr::scale({size.x, 1.f, size.z}, scale));
      break;
  }
  return s;
}

// The pose a model is drawn in: its animator's, else its looping clip at this game time, else rest.
void poseOf(const Renderer& r, const Model& m, double gameTime, std::vector<Mat4>& nodes) {
  const Animator* a = r.object().getComponent<Animator>();
  if (a && a->poseModel() == &m && a->pose().size() == m.nodes.size()) {
    m.globalMatrices(a->pose(), nodes);
    return;
  }
  std::vector<NodePose> pose = m.restPose();
  if (!r.clip.empty()) {
    // An unknown clip name leaves the rest pose untouched.
    if (const ModelClip* c = m.findClip(r.clip)) sampleClip(*c, clipTime(*c, static_cast<float>(gameTime), true), pose);
  }
  m.globalMatrices(pose, nodes);
}

ModelDraw modelOf(const Renderer& r, double gameTime) {
  ModelDraw d;
  d.model = r.sharedModel();
  d.node = r.shownNode();
  d.resize = r.resizeMode();
  d.size = r.size;
  d.tint = r.color;
  d.scroll = static_cast<float>(r.scrollSpeed * gameTime);
  const Transform& t = r.transform();
  // A resizable piece takes its size into its vertices; any other model is scaled by it.
  const Vector3 s = d.resize != ResizeMode::None ? t.lossyScale() : jr::scale(t.lossyScale(), r.size);
  d.world = Mat4::trs(originOf(r), t.rotation(), s);
  poseOf(r, *d.model, gameTime, d.nodes);
  return d;
}

}  // namespace

SceneView buildSceneView(World& world, int width, int height) {
  SceneView view;
  SceneFrame& f = view.frame;
  f.viewportWidth = std::max(width, 1);
  f.viewportHeight = std::max(height, 1);
  RenderModel* model = world.findSystem<RenderModel>();
  if (!model) return view;
  // Set before the camera check, so the frame has its sky even without a camera.
  f.sky = skyOf(model->sky());
  Camera* camera = model->mainCamera();
  if (!camera) return view;
  view.hasCamera = true;
  const Transform& ct = camera->transform();
  f.cameraPosition = ct.position();
  f.cameraRotation = ct.rotation();
  f.fieldOfView = camera->fieldOfView;
  f.nearPlane = camera->nearClip;
  f.farPlane = camera->farClip;
  f.fogEnd = std::min(camera->farClip, 400.f);
  // Keeps the fog's start nearer than its end: a far plane at 100 gives fog from 50 to 100, one at
  // 1000 gives 60 to 400.
  f.fogStart = std::min(60.f, f.fogEnd * 0.5f);
  const double gameTime = world.time().time();
  // Casters this far beyond the shadowed slice can still throw a shadow into it.
  const float castReach = f.shadowDistance + 40.f;

  for (Renderer* r : model->renderers()) {
    if (!r->object().activeInHierarchy()) continue;
    // Inactive objects are already dropped, tag or not; only a disabled renderer can still cast by
    // its tag.
    const bool enabled = r->isActiveAndEnabled();
    if (!enabled && !underShadowTag(r->object())) continue;
    const Bounds b = r->bounds();
    const bool visible = enabled && camera->sees(b);
    // Measures to the near side of the sphere around the bounds: with a reach of 85, a caster
    // centred 90 away with extents of length 6 counts as 84 and stays.
    if (!visible && distance(b.center, f.cameraPosition) - b.extents.length() > castReach) continue;
    const WorldBox box{b.center, b.extents};
    if (r->shownModel()) {
      ModelDraw d = modelOf(*r, gameTime);
      d.bounds = box;
      d.visible = visible;
      f.models.push_back(std::move(d));
      continue;
    }
    ShapeDraw s = shapeOf(*r);
    s.bounds = box;
    s.visible = visible;
    f.shapes.push_back(s);
  }

  for (ParticleEmitter* e : world.findAll<ParticleEmitter>()) {
    const bool glow = e->kind != ParticleKind::Puff;
    for (const Particle& p : e->cloud().particles()) {
      f.particles.push_back({p.position, p.size(), {p.color.r, p.color.g, p.color.b, p.color.a * p.alpha()}, glow});
    }
  }
  return view;
}

}  // namespace jr::desktop
