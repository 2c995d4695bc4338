/*
 * Turns the state of the world into one renderer-ready frame. The viewport size is set first, then
 * sky, camera and fog, and last a single pass over the render model's renderers fills the shape
 * and shadow lists. Without a render model or a main camera the function returns early with what
 * it has so far, so the sky can be set while `hasCamera` is still false.
 */
#include "desktop/scene_view.h"

#include <algorithm>
#include <cmath>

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
  if (m == SkyMaterial{}) return SkyGradient{};  // no sky set: the default daylight gradient
  if (m.kind == SkyKind::Color) return SkyGradient{m.color, m.color, m.color};
  return SkyGradient{m.top, m.horizon, m.bottom};
}

}  // namespace

SceneView buildSceneView(World& world, int width, int height) {
  SceneView view;
  SceneFrame& f = view.frame;
  // At least one pixel each way, so a width-to-height ratio stays defined for an empty window.
  f.viewportWidth = std::max(width, 1);
  f.viewportHeight = std::max(height, 1);
  RenderModel* model = world.findSystem<RenderModel>();
  if (!model) return view;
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
  // A far clip of 1000 gives fog from 60 to 400; a far clip of 100 gives 50 to 100. Halving the
  // end keeps the start below it for short view distances.
  f.fogEnd = std::min(camera->farClip, 400.f);
  f.fogStart = std::min(60.f, f.fogEnd * 0.5f);

  for (Renderer* r : model->renderers()) {
    if (!r->object().activeInHierarchy()) continue;
    const Bounds b = r->bounds();
    // Shadows are collected before the enabled and visibility tests below, so an active player
    // renderer outside the view still gets its shadow.
    if (underShadowTag(r->object()) && f.shadows.size() < static_cast<size_t>(SceneRenderer::kMaxShadows)) {
      f.shadows.push_back({{b.center.x, b.min().y, b.center.z}, std::max(b.extents.x, b.extents.z) * 1.15f});
    }
    if (!r->isActiveAndEnabled() || !camera->sees(b)) continue;
    const Transform& t = r->transform();
    const Vector3 scale = t.lossyScale();
    ShapeDraw s;
    s.colour = r->color;
    const Vector3 size = r->size;
    switch (r->shape) {
      case RenderShape::Box:
        s.kind = ShapeKind::Box;
        s.model = Mat4::trs(t.position(), t.rotation(), jr::scale(size, scale));
        break;
      case RenderShape::Sphere:
        s.kind = ShapeKind::Sphere;
        // Only `size.x` counts as the diameter; an uneven scale still stretches the sphere.
        s.model = Mat4::trs(t.position(), t.rotation(), scale * size.x);
        break;
      case RenderShape::Capsule:
        // Built at its world size so that a stretched capsule keeps round caps.
        s.kind = ShapeKind::Capsule;
        s.capsuleRadius = std::fabs(size.x * 0.5f * std::max(std::fabs(scale.x), std::fabs(scale.z)));
        // Never shorter than the two caps: radius 1 with a scaled height of 1.5 gives 2, a plain
        // ball.
        s.capsuleHeight = std::max(std::fabs(size.y * scale.y), s.capsuleRadius * 2);
        s.model = Mat4::trs(t.position(), t.rotation(), Vector3::one());
        break;
      case RenderShape::Plane:
        s.kind = ShapeKind::Plane;
        s.model = Mat4::trs(t.position(), t.rotation(), jr::scale({size.x, 1.f, size.z}, scale));
        break;
    }
    f.shapes.push_back(s);
  }
  return view;
}

}  // namespace jr::desktop
