#pragma once
// Position, rotation and scale of a scene object in a parent-child hierarchy.
//
// World values are derived from the local ones through the parents (translation, rotation, then
// component-wise scale at each level) and cached; changing a transform marks it and its whole
// subtree changed. Euler angles are degrees and read back in 0..360 (see common/math.h).
// Every transform carries a change counter that grows whenever its world pose may have changed,
// so the physics layer can tell moved colliders apart without any call from game code.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/math.h"
#include "engine/object.h"

namespace jr {

class SceneObject;

class Transform : public EngineObject {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  ~Transform() override;

  SceneObject& object() const { return owner_; }

  // World space.
  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
  /// The product of the scales of this transform and its parents (ignores rotation skew).
  Vector3 lossyScale() const;
  void setPositionAndRotation(Vector3 p, Quaternion q);

  // Parent space.
  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s);

  // Axes of the world rotation.
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 transformPoint(Vector3 local) const;
  Vector3 inverseTransformPoint(Vector3 world) const;
  Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 inverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }
  /// Moves by `delta` in world space.
  void translate(Vector3 delta) { setPosition(position() + delta); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with `keepWorldPose` the world position, rotation and (as far as possible) scale
  /// stay as they were. A transform cannot become its own descendant (asserted).
  void setParent(Transform* newParent, bool keepWorldPose = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// The child with this name, or a descendant by "a/b/c" path; inactive ones included. nullptr if none.
  Transform* find(std::string_view nameOrPath) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Transform& other) const;  // true for itself and any ancestor

  /// Grows whenever the world pose of this transform may have changed.
  std::uint64_t changeCount() const { return changeCount_; }

 private:
  friend class World;
  void markChanged();
  void refresh() const;

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  std::uint64_t changeCount_ = 0;
  mutable bool dirty_ = true;  // invariant: a dirty transform's descendants are dirty too
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::one();
};

}  // namespace jr
