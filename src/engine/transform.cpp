/*
 * World poses are computed lazily. Local setters store a value and call markChanged, which flags
 * the subtree and raises its counters; world getters call refresh, which recomputes stale
 * ancestors first and caches the result. World-space setters convert into the parent's space and
 * then go through the local setters, while setParent rewrites links and local values directly and
 * marks once at the end.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/scene_object.h"
#include "engine/world.h"

namespace jr {

namespace {
// A near-zero scale gives 0 instead of infinity, so a flattened axis maps back to 0: dividing (4,
// 3, 5) by (2, 0, 1) yields (2, 0, 5).
float safeInverse(float v) { return std::fabs(v) < 1e-12f ? 0.f : 1.f / v; }
Vector3 divide(Vector3 a, Vector3 b) { return {a.x * safeInverse(b.x), a.y * safeInverse(b.y), a.z * safeInverse(b.z)}; }
}  // namespace

Transform::~Transform() = default;

// Recursion up the parents stops at the first clean one, whose cached values can be used because a
// clean transform has no dirty ancestor.
void Transform::refresh() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->refresh();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = scale(parent_->worldScale_, localScale_);
    // The local offset is scaled and rotated by the parent only, not by this transform. Under an
    // unrotated parent at (10, 0, 0) with scale 2, local (3, 0, 0) lands at (16, 0, 0).
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::markChanged() {
  ++changeCount_;
  owner_.world().noteTransformChange();
  if (dirty_) {
    // Already dirty: the subtree is dirty too, but its counters must still move on.
    for (Transform* c : children_) c->markChanged();
    return;
  }
  dirty_ = true;
  for (Transform* c : children_) c->markChanged();
}

Vector3 Transform::position() const {
  refresh();
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  refresh();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  refresh();
  return worldScale_;
}

// The conversion reads only the parent's pose, so this transform's own rotation and scale do not
// affect the result.
void Transform::setPosition(Vector3 p) {
  if (parent_) {
    setLocalPosition(parent_->inverseTransformPoint(p));
  } else {
    setLocalPosition(p);
  }
}

void Transform::setRotation(Quaternion q) {
  if (parent_) {
    // Renormalizing stops rounding errors from building up over repeated products;
    // setLocalRotation stores what it is given.
    setLocalRotation((parent_->rotation().inverse() * q).normalized());
  } else {
    setLocalRotation(q.normalized());
  }
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

void Transform::setLocalPosition(Vector3 p) {
  localPosition_ = p;
  markChanged();
}

void Transform::setLocalRotation(Quaternion q) {
  localRotation_ = q;
  markChanged();
}

void Transform::setLocalScale(Vector3 s) {
  localScale_ = s;
  markChanged();
}

Vector3 Transform::transformPoint(Vector3 local) const {
  refresh();
  return worldPosition_ + worldRotation_ * scale(worldScale_, local);
}

// Undoes transformPoint in reverse order: subtract the position, unrotate, then divide by the
// scale.
Vector3 Transform::inverseTransformPoint(Vector3 world) const {
  refresh();
  return divide(worldRotation_.inverse() * (world - worldPosition_), worldScale_);
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  assert(!(newParent && newParent->isChildOf(*this)) && "a transform cannot become its own descendant");
  // The world pose must be read before parent_ changes, because refresh derives it from the
  // current parent.
  const Vector3 p = position();
  const Quaternion q = rotation();
  const Vector3 s = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    if (parent_) {
      localPosition_ = parent_->inverseTransformPoint(p);
      localRotation_ = (parent_->rotation().inverse() * q).normalized();
      // Scales divide per component: world scale 3 under a parent of scale 2 becomes local 1.5.
      localScale_ = divide(s, parent_->lossyScale());
    } else {
      localPosition_ = p;
      localRotation_ = q;
      localScale_ = s;
    }
  }
  // Needed even when the world pose is kept: the cache was clean after the reads above, and the
  // new parent may be dirty.
  markChanged();
  owner_.parentChanged();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Descends one name per step without backtracking: for "a/b", only the first child called "a" is
// searched for "b". An empty path gives nullptr, and a trailing slash is ignored.
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->object().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::siblingIndex() const {
  if (!parent_) return owner_.rootIndex();
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal, so with four siblings an index of 10 becomes 3, the last place.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Counting the transform itself lets the assertion in setParent also reject parenting to itself.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

}  // namespace jr
