#pragma once
// A subsystem that lives in the world and takes part in the frame loop at fixed points (physics,
// input, UI, rendering, audio). Each one is created on first use through World::system<T>() and
// kept until the world ends; their calls run in the order the systems were created.

namespace jr {

class World;
class SceneObject;
class Component;

class WorldSystem {
 public:
  explicit WorldSystem(World& world) : world_(world) {}
  virtual ~WorldSystem() = default;
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;

  World& world() const { return world_; }

  /// Start of the frame, after host messages, scene loads and the start stage (so components
  /// created this frame have had onStart), before the physics steps: input edges, UI pointer
  /// dispatch.
  virtual void beginFrame() {}
  /// Inside each physics step, after the onStep hooks and before routines waiting for the step.
  virtual void physicsStep(float /*dt*/) {}
  /// After onLateFrame hooks (visibility reports).
  virtual void afterLateFrame() {}
  /// Very end of the frame, after destruction (clearing per-frame input, advancing sound clocks).
  virtual void endFrame() {}
  /// A component is about to be destroyed (its onDestroy has run).
  virtual void componentDestroyed(Component&) {}

 private:
  World& world_;
};

}  // namespace jr
