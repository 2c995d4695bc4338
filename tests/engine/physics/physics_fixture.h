#pragma once
// A fresh world with the physics kinds registered, and builders for small scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_kinds.h"
#include "engine/physics/physics_world.h"
#include "support/test_world.h"

namespace jr::test {

/// Default capsule of a character controller, as documented in its header.
inline constexpr float kSkin = 0.08f;

/// Writes every trigger report its object receives, as "<kind>:<self>><other>@<step>".
class TriggerLog : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  void onTriggerEnter(Collider& c) override { note("enter", c); }
  void onTriggerStay(Collider& c) override { note("stay", c); }
  void onTriggerExit(Collider& c) override { note("exit", c); }

 private:
  void note(const char* what, Collider& c) {
    journal->push_back(std::string(what) + ":" + object().name() + ">" + c.object().name() + "@" +
                       std::to_string(world().time().stepCount()));
  }
};

/// A world with the physics kinds and builders for small scenes (one per table case).
struct PhysicsScene {
  TestWorld tw;

  PhysicsScene() {
    register_engine_physics_kinds(tw.registry);
    tw.registry.add<TriggerLog>("TriggerLog");
  }

  World& world() { return *tw; }
  PhysicsWorld& physics() { return tw->system<PhysicsWorld>(); }

  /// A solid (or trigger) box centred at `position`.
  BoxCollider& box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    SceneObject& o = tw->createObject(name);
    o.transform().setPosition(position);
    auto* b = o.addComponent<BoxCollider>();
    b->setSize(size);
    b->isTrigger = trigger;
    return *b;
  }
  SphereCollider& sphere(const std::string& name, Vector3 position, float radius, bool trigger = false) {
    SceneObject& o = tw->createObject(name);
    o.transform().setPosition(position);
    auto* s = o.addComponent<SphereCollider>();
    s->setRadius(radius);
    s->isTrigger = trigger;
    return *s;
  }
  /// A floor whose top face is at y = 0.
  BoxCollider& floor(float extent = 40.f) { return box("Floor", {0, -0.5f, 0}, {extent, 1, extent}); }
  /// A character controller whose object stands at `feet` (default capsule: bottom at the origin).
  CharacterController& character(const std::string& name, Vector3 feet) {
    SceneObject& o = tw->createObject(name);
    o.transform().setPosition(feet);
    return *o.addComponent<CharacterController>();
  }

  /// One frame of exactly one physics step.
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) tw->frame(tw->time().fixedDeltaTime());
  }
};

struct PhysicsTest : ::testing::Test, PhysicsScene {};

}  // namespace jr::test
