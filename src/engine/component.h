#pragma once
// Components: the behaviour attached to scene objects, and the hooks the engine calls on them.
//
// When each hook runs (the frame order itself is documented once, over World::frame):
// - onCreate: once, when the component exists on an object that is active in the hierarchy (for a
//   component added to an inactive object, deferred until the object first becomes active). All
//   onCreate/onEnable calls of a loaded scene run before any onStart of that scene.
// - onEnable / onDisable: each time the component becomes enabled-and-active / stops being so.
// - onStart: once, in the start stage of the first frame after its first onEnable, before its
//   first onStep/onFrame/onLateFrame; not at all when its object's removal was already asked for.
// - onStep: once per physics step (inside it, frame time reads as the fixed step); none run while
//   the time scale is 0.
// - onFrame, onLateFrame: once per frame, late hooks after every frame hook and routine.
// - onTriggerEnter/Stay/Exit: physics reports for this object's colliders (see engine/physics).
// - onVisible / onInvisible: when a renderer of the object starts or stops being seen by a camera.
// - onSceneLoaded: after a scene load finished creating its objects, on every enabled component.
// - pointer hooks: UI pointer events on this object's element (see engine/ui).
// - onDestroy: once, when the object or the component is destroyed (end of frame), if onCreate ran.
// - Reset(): attach-time set-up; never called by the engine at run time, only by the authoring tool
//   and by code that calls it after creating a component.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/math.h"
#include "engine/object.h"
#include "engine/reflect_fwd.h"
#include "engine/routine.h"

namespace jr {

class SceneObject;
class Transform;
class World;
class Log;
class Collider;
struct ComponentKind;

/// One pointer event as the UI delivers it (screen pixels, origin lower left).
struct PointerEvent {
  Vector2 position;       ///< pointer position now
  Vector2 delta;          ///< movement since the last event of this gesture
  Vector2 pressPosition;  ///< where the press began
  int button = 0;         ///< 0 left / touch, 1 right, 2 middle
  int pointerId = 0;      ///< finger or mouse
};

namespace hooks {
inline constexpr std::uint32_t Frame = 1u << 0;
inline constexpr std::uint32_t Step = 1u << 1;
inline constexpr std::uint32_t LateFrame = 1u << 2;
inline constexpr std::uint32_t SceneLoaded = 1u << 3;
// Pointer hooks a kind overrides; the UI sends an event to the nearest object up the hierarchy
// that has an enabled component handling it.
inline constexpr std::uint32_t PointerDown = 1u << 4;
inline constexpr std::uint32_t PointerUp = 1u << 5;
inline constexpr std::uint32_t PointerClick = 1u << 6;
inline constexpr std::uint32_t BeginDrag = 1u << 7;
inline constexpr std::uint32_t Drag = 1u << 8;
inline constexpr std::uint32_t EndDrag = 1u << 9;
}  // namespace hooks

class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  Log& log() const;
  const ComponentKind& kind() const { return *kind_; }

  bool enabled() const { return enabled_; }
  /// Enables or disables this component; onEnable/onDisable follow when the object is active.
  void setEnabled(bool on);
  /// Enabled, on an object that is active in the hierarchy, and created.
  bool isActiveAndEnabled() const { return enabledState_; }
  /// Whether onCreate has run (it runs once, when the object is first active).
  bool created() const { return created_; }

  // Hooks (see the list above).
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onVisible() {}
  virtual void onInvisible() {}
  virtual void onSceneLoaded(int /*buildIndex*/) {}
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
  /// Attach-time set-up (authoring tool, or code right after adding the component).
  virtual void Reset() {}

  // Timed routines. A routine runs at once up to its first wait; it stops when it returns, when
  // the object is deactivated or destroyed, or when stopped here. Starting one on an object that
  // is not active in the hierarchy logs an error and returns an empty handle.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  bool isRunning(RoutineHandle handle) const;
  /// Routines of this component that have not ended.
  size_t routineCount() const { return routines_.size(); }

  // Delayed calls of a registered method without arguments, in scaled game time; dropped when this
  // component is destroyed.
  void invokeLater(std::string_view method, float seconds);
  /// Cancels the pending delayed calls of `method` (of every method when empty).
  void cancelInvoke(std::string_view method);
  bool isInvoking(std::string_view method) const;

 private:
  friend class World;
  friend class SceneObject;
  friend class RoutineScheduler;

  SceneObject* object_ = nullptr;
  const ComponentKind* kind_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;       // onCreate ran
  bool started_ = false;       // onStart ran
  bool enabledState_ = false;  // onEnable ran without a matching onDisable
  bool destroyPending_ = false;
  bool startPending_ = false;
  std::uint32_t hooks_ = 0;
  std::int32_t slots_[3] = {-1, -1, -1};  // positions in the world's frame/step/late lists
  std::vector<detail::RoutineState*> routines_;
};

}  // namespace jr
