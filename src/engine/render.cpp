/*
 * Decides what the cameras see and answers questions about the bounds, models and projection
 * behind that decision. Renderers and cameras enter the RenderModel's lists in onCreate and leave
 * them in their destructors, each holding a back pointer that is null while it is not listed. Once
 * a frame afterLateFrame turns every active camera into six planes, tests each active renderer's
 * world box against them and then reports the changes to components. Model lookups and bounds are
 * computed on demand and cached in the renderer. The sky is separate state, read and written
 * through a scene setting and its codec.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/models.h"
#include "engine/registry.h"
#include "engine/render_codec.h"
#include "engine/world.h"

namespace jr {

// ---------------------------------------------------------------------------------------------
// Screen and bounds

void Screen::setSize(float width, float height) { size_ = {std::max(1.f, width), std::max(1.f, height)}; }

// Points exactly on a face count as inside.
bool Bounds::contains(Vector3 p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::~Renderer() {
  // The pointer is null when onCreate never ran or the render model was destroyed first.
  if (model_) model_->remove(*this);
}

void Renderer::onCreate() {
  world().system<RenderModel>().add(*this);
  resolve();
}

// Looks up the model and node again only when either name differs from the last attempt. The names
// are recorded before the lookup, so a failed one is remembered too and is neither retried nor
// logged every frame.
void Renderer::resolve() const {
  if (resolved_ && resolvedModel_ == model && resolvedNode_ == node) return;
  resolved_ = true;
  resolvedModel_ = model;
  resolvedNode_ = node;
  shown_.reset();
  node_ = -1;
  resize_ = ResizeMode::None;
  box_ = {};
  // The model's box is not compared in bounds(), so a change of model has to invalidate the cached
  // bounds here.
  cachedChange_ = ~0ull;
  if (model.empty()) return;
  std::shared_ptr<const Model> m = world().system<Models>().shared(model);
  if (!m) return;  // logged by the models
  int n = -1;
  if (!node.empty()) {
    n = m->findNode(node);
    if (n < 0) {
      log().write("Renderer on \"" + object().name() + "\": model \"" + model + "\" has no node \"" + node + "\"");
      return;
    }
  }
  // The shown state is set only after the node was found; on the earlier returns the renderer
  // keeps the cleared values and falls back to its shape.
  shown_ = std::move(m);
  node_ = n;
  resize_ = shown_->resizeUnder(n);
  box_ = shown_->restBounds(n);
}

const Model* Renderer::shownModel() const {
  resolve();
  return shown_.get();
}

std::shared_ptr<const Model> Renderer::sharedModel() const {
  resolve();
  return shown_;
}

int Renderer::shownNode() const {
  resolve();
  return node_;
}

ResizeMode Renderer::resizeMode() const {
  resolve();
  return resize_;
}

// Half sizes of the shape in local space, before the transform's scale. Negative sizes count by
// their magnitude.
Vector3 Renderer::localExtents() const {
  const Vector3 s{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  switch (shape) {
    case RenderShape::Box:
      return s * 0.5f;
    case RenderShape::Sphere:
      return Vector3::one() * (s.x * 0.5f);
    case RenderShape::Capsule: {
      const float r = s.x * 0.5f;
      // A capsule is never shorter than its diameter: size x = 1, y = 0.5 gives r = 0.5 and a half
      // height of max(0.25, 0.5) = 0.5, a sphere.
      return {r, std::max(s.y * 0.5f, r), r};
    }
    case RenderShape::Plane:
      return {s.x * 0.5f, 0.f, s.z * 0.5f};
  }
  return s * 0.5f;
}

// Builds a local box from the shape or model, then encloses its rotated and scaled form in a
// world-aligned box. The result is reused until the transform's change count or one of the
// compared fields differs.
Bounds Renderer::bounds() const {
  const Transform& t = transform();
  const std::uint64_t change = t.changeCount();
  // Must come before the cache test, since a newly resolved model resets cachedChange_.
  resolve();
  if (change == cachedChange_ && shape == cachedShape_ && size == cachedSize_ && offset == cachedOffset_) return cachedBounds_;
  Vector3 localCenter = offset;
  Vector3 extents = localExtents();
  if (shown_ && !box_.empty()) {
    const ModelBox b = resize_ != ResizeMode::None ? resizedBounds(box_, size, resize_)
                                                   : ModelBox{jr::scale(box_.min, size), jr::scale(box_.max, size)};
    localCenter = offset + b.center();
    // A negative size swaps min and max along its axis, hence the absolute values.
    extents = {std::fabs(b.max.x - b.min.x) * 0.5f, std::fabs(b.max.y - b.min.y) * 0.5f, std::fabs(b.max.z - b.min.z) * 0.5f};
  }
  const Vector3 h = scale(extents, t.lossyScale());
  const Quaternion q = t.rotation();
  const Vector3 ax = q * Vector3::right(), ay = q * Vector3::up(), az = q * Vector3::forward();
  const float hx = std::fabs(h.x), hy = std::fabs(h.y), hz = std::fabs(h.z);
  cachedBounds_.center = t.position() + q * scale(localCenter, t.lossyScale());
  // Each world extent sums what the three rotated half axes reach along that axis. A unit cube
  // turned 45 degrees about y has ax.x and az.x of about 0.707 in magnitude, so its x extent is
  // 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
  cachedBounds_.extents = {std::fabs(ax.x) * hx + std::fabs(ay.x) * hy + std::fabs(az.x) * hz,
                           std::fabs(ax.y) * hx + std::fabs(ay.y) * hy + std::fabs(az.y) * hz,
                           std::fabs(ax.z) * hx + std::fabs(ay.z) * hy + std::fabs(az.z) * hz};
  cachedChange_ = change;
  cachedShape_ = shape;
  cachedSize_ = size;
  cachedOffset_ = offset;
  return cachedBounds_;
}

void Renderer::reflect(KindBuilder<Renderer>& k) {
  k.field("shape", &Renderer::shape)
      .field("size", &Renderer::size)
      .field("color", &Renderer::color)
      .field("model", &Renderer::model)
      .field("node", &Renderer::node)
      .field("clip", &Renderer::clip)
      .field("scrollSpeed", &Renderer::scrollSpeed)
      .field("offset", &Renderer::offset);
}

// ---------------------------------------------------------------------------------------------
// Camera

Camera::~Camera() {
  if (model_) model_->remove(*this);
}

void Camera::onCreate() { world().system<RenderModel>().add(*this); }

float Camera::aspectRatio() const {
  if (aspect > 0) return aspect;
  const Vector2 s = world().system<Screen>().size();
  // Screen::setSize keeps the height at 1 or more, so this never divides by zero.
  return s.x / s.y;
}

Vector3 Camera::worldToViewportPoint(Vector3 p) const {
  const Transform& t = transform();
  const Quaternion q = t.rotation();
  const Vector3 d = p - t.position();
  const float x = dot(d, q * Vector3::right());
  const float y = dot(d, q * Vector3::up());
  const float z = dot(d, q * Vector3::forward());
  // The projection below divides by z, so points level with the camera need their own answer.
  if (z == 0) return {0.5f, 0.5f, 0.f};
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // z * tanHalf is half the view's height at that depth. With a 60 degree field of view and z = 10
  // it is about 5.77, so a point 5.77 above the axis gives y = 0.5 + 0.5 = 1, the top edge.
  return {0.5f + 0.5f * x / (z * tanHalf * aspectRatio()), 0.5f + 0.5f * y / (z * tanHalf), z};
}

Vector3 Camera::worldToScreenPoint(Vector3 p) const {
  const Vector3 v = worldToViewportPoint(p);
  const Vector2 s = world().system<Screen>().size();
  return {v.x * s.x, v.y * s.y, v.z};
}

// Fills the planes in the order near, far, right, left, top, bottom. A point p is on the inner
// side of a plane when dot(normal, p) + offset >= 0.
void Camera::frustum(Plane (&planes)[6]) const {
  const Transform& t = transform();
  const Quaternion q = t.rotation();
  const Vector3 c = t.position();
  const Vector3 r = q * Vector3::right(), u = q * Vector3::up(), f = q * Vector3::forward();
  const float ty = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  const float tx = ty * aspectRatio();
  const float fc = dot(f, c);
  planes[0] = {f, -(fc + nearClip)};
  planes[1] = {-f, fc + farClip};
  // These normals are not unit length. That is enough for boxInside, which looks only at the sign
  // and measures the box's reach with the same normal.
  const Vector3 sides[4] = {f * tx - r, f * tx + r, f * ty - u, f * ty + u};
  for (int i = 0; i < 4; ++i) planes[2 + i] = {sides[i], -dot(sides[i], c)};
}

namespace {
// Rejects a box only when it lies wholly behind one plane. Reach is how far the box extends from
// its centre along the normal: with extents 0.5, normal (0, 0, 1) and offset -0.3, a centre at z =
// 0 gives -0.3 + 0.5 = 0.2 and passes, while z = -0.3 gives -0.1 and fails.
bool boxInside(const Bounds& b, const Vector3 (&normals)[6], const float (&offsets)[6]) {
  for (int i = 0; i < 6; ++i) {
    const Vector3& n = normals[i];
    const float reach = b.extents.x * std::fabs(n.x) + b.extents.y * std::fabs(n.y) + b.extents.z * std::fabs(n.z);
    if (dot(n, b.center) + offsets[i] + reach < 0) return false;
  }
  return true;
}
}  // namespace

bool Camera::sees(const Bounds& b) const {
  Plane planes[6];
  frustum(planes);
  Vector3 normals[6];
  float offsets[6];
  for (int i = 0; i < 6; ++i) {
    normals[i] = planes[i].normal;
    offsets[i] = planes[i].offset;
  }
  return boxInside(b, normals, offsets);
}

Camera* Camera::main(World& world) {
  const RenderModel* m = world.findSystem<RenderModel>();
  return m ? m->mainCamera() : nullptr;
}

void Camera::reflect(KindBuilder<Camera>& k) {
  k.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("aspect", &Camera::aspect);
}

// ---------------------------------------------------------------------------------------------
// RenderModel

RenderModel::RenderModel(World& world) : WorldSystem(world) {
  // Registers two callbacks for the "sky" setting, one that applies a file's value and one that
  // returns the current sky as JSON.
  world.addSceneSetting(
      "sky",
      [this](const Json& value, LoadContext& ctx) {
        // The file was checked when it was built; a value that still fails keeps the old sky.
        SkyMaterial sky;
        // The codec writes fields as it goes, so it fills a local sky that reaches setSky only
        // after the whole value was read.
        try {
          LoadScope s(ctx, "settings");
          LoadScope k(ctx, "sky");
          Codec<SkyMaterial>::load(sky, value, ctx);
        } catch (const LoadError& e) {
          this->world().log().write(std::string("Sky not changed: ") + e.what());
          return;
        }
        setSky(std::move(sky));
      },
      [this] {
        SaveContext none({});
        return Codec<SkyMaterial>::save(sky_, none);
      });
}

// Components may outlive this system; clearing their back pointers stops their destructors from
// calling into it.
RenderModel::~RenderModel() {
  for (Renderer* r : renderers_) r->model_ = nullptr;
  for (Camera* c : cameras_) c->model_ = nullptr;
}

// Adding twice does nothing. The slot recorded here lets remove find the renderer without a
// search.
void RenderModel::add(Renderer& r) {
  if (r.model_) return;
  r.model_ = this;
  r.slot_ = renderers_.size();
  renderers_.push_back(&r);
}

void RenderModel::remove(Renderer& r) {
  // Swap with the last one: removal stays cheap when a scene with many renderers unloads.
  if (r.slot_ < renderers_.size() && renderers_[r.slot_] == &r) {
    // With A, B, C in slots 0, 1, 2, removing A moves C to slot 0 and updates C's slot. Removing
    // the last one just assigns it to itself before the pop.
    Renderer* last = renderers_.back();
    renderers_[r.slot_] = last;
    last->slot_ = r.slot_;
    renderers_.pop_back();
  }
  r.model_ = nullptr;
}

void RenderModel::add(Camera& c) {
  if (c.model_) return;
  c.model_ = this;
  cameras_.push_back(&c);
}

void RenderModel::remove(Camera& c) {
  // Unlike renderers, cameras are erased in place, because mainCamera picks the first match and so
  // depends on creation order.
  auto it = std::find(cameras_.begin(), cameras_.end(), &c);
  if (it != cameras_.end()) cameras_.erase(it);
  c.model_ = nullptr;
}

Camera* RenderModel::mainCamera() const {
  for (Camera* c : cameras_) {
    if (c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
  }
  return nullptr;
}

// Works in three steps: planes for each active camera, a visibility flag for each renderer, then
// the hooks. Hooks run last because they may change the lists being walked.
void RenderModel::afterLateFrame() {
  ++passes_;
  struct View {
    Vector3 normals[6];
    float offsets[6];
  };
  std::vector<View> views;
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    Camera::Plane planes[6];
    c->frustum(planes);
    View v;
    for (int i = 0; i < 6; ++i) {
      v.normals[i] = planes[i].normal;
      v.offsets[i] = planes[i].offset;
    }
    views.push_back(v);
  }
  std::vector<Ref<Renderer>> changed;
  for (Renderer* r : renderers_) {
    bool now = false;
    // Without an active camera nothing is visible, and the bounds need not be computed.
    if (r->isActiveAndEnabled() && !views.empty()) {
      const Bounds b = r->bounds();
      for (const View& v : views) {
        if (boxInside(b, v.normals, v.offsets)) {
          now = true;
          break;
        }
      }
    }
    if (now == r->visible_) continue;
    // The flag is updated even when the object is about to be destroyed; only the report is left
    // out.
    r->visible_ = now;
    if (!r->object().destroyPending()) changed.emplace_back(r);
  }
  // Reports after the pass: a hook may add, enable or destroy renderers.
  for (const Ref<Renderer>& ref : changed) {
    Renderer* r = ref.get();
    // A hook called earlier in this loop may have destroyed this renderer or marked its object for
    // destruction.
    if (!r || r->object().destroyPending()) continue;
    const bool visible = r->visible_;
    // Works on a copy of references, as a hook may alter the object's component list during the
    // calls.
    std::vector<Ref<Component>> comps;
    for (const auto& c : r->object().components()) comps.emplace_back(c.get());
    for (const Ref<Component>& cr : comps) {
      Component* c = cr.get();
      if (!c || !c->created()) continue;
      ActingAs acting(world().actingTop(), *c);
      if (visible) {
        c->onVisible();
      } else {
        c->onInvisible();
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Sky material files

void Codec<SkyMaterial>::load(SkyMaterial& v, const Json& j, LoadContext& ctx) {
  // Starting from a default sky means fields the file does not give never keep old values; null
  // stands for that default.
  v = {};
  if (j.is_null()) return;
  if (!j.is_object()) detail::expected(ctx, "a sky material object or null", j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    // Unknown keys are refused, so a misspelt optional key such as "horizon" is reported instead
    // of silently replaced by the midpoint.
    if (k != "name" && k != "color" && k != "top" && k != "horizon" && k != "bottom") {
      LoadScope s(ctx, k);
      ctx.fail("unknown key \"" + k + "\" of a sky material (name, color, top, horizon, bottom)");
    }
  }
  if (!j.contains("name")) ctx.fail("a sky material needs a \"name\"");
  {
    LoadScope s(ctx, "name");
    Codec<std::string>::load(v.name, j["name"], ctx);
  }
  auto color = [&](const char* key, Color& out) {
    LoadScope s(ctx, key);
    Codec<Color>::load(out, j[key], ctx);
  };
  const bool plain = j.contains("color");
  const bool gradient = j.contains("top") || j.contains("horizon") || j.contains("bottom");
  if (plain && gradient) ctx.fail("a sky material is either a \"color\" or a gradient (\"top\", \"horizon\", \"bottom\"), not both");
  if (plain) {
    v.kind = SkyKind::Color;
    color("color", v.color);
    return;
  }
  // A gradient needs both ends. A file with only "horizon" passes the check above and fails here.
  if (!j.contains("top") || !j.contains("bottom")) ctx.fail("a sky material needs a \"color\", or \"top\" and \"bottom\"");
  v.kind = SkyKind::Gradient;
  color("top", v.top);
  color("bottom", v.bottom);
  if (j.contains("horizon")) {
    color("horizon", v.horizon);
  } else {
    // Without a horizon colour the midpoint is used, alpha included: top.r = 0.2 and bottom.r =
    // 0.6 give 0.4.
    v.horizon = {(v.top.r + v.bottom.r) * 0.5f, (v.top.g + v.bottom.g) * 0.5f, (v.top.b + v.bottom.b) * 0.5f,
                 (v.top.a + v.bottom.a) * 0.5f};
  }
}

Json Codec<SkyMaterial>::save(const SkyMaterial& v, SaveContext& ctx) {
  // An unnamed default sky becomes null, which load turns back into the same default.
  if (v.name.empty() && v == SkyMaterial{}) return Json();
  Json j = Json::object();
  // Written even when empty, because load demands the key.
  j["name"] = v.name;
  if (v.kind == SkyKind::Color) {
    j["color"] = Codec<Color>::save(v.color, ctx);
  } else {
    j["top"] = Codec<Color>::save(v.top, ctx);
    // A horizon that load derived is saved as an explicit colour, so it no longer follows later
    // edits of top or bottom in the file.
    j["horizon"] = Codec<Color>::save(v.horizon, ctx);
    j["bottom"] = Codec<Color>::save(v.bottom, ctx);
  }
  return j;
}

// Called for the effect of creating the systems; the RenderModel constructor is what adds the
// "sky" setting.
void installPresentationSystems(World& world) {
  world.system<Screen>();
  world.system<Input>();
  world.system<Audio>();
  world.system<RenderModel>();
}

}  // namespace jr
