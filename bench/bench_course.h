#pragma once
// The course the player and level benchmarks share: a floor, 100 static boxes in a 10 × 10 grid
// clear of the walk (x 10..37, z -15..12), and 4 moving traps shuttling between two stops without
// a stay, one tagged platform each.

#include <string>

#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/world.h"
#include "level/move_trap.h"

namespace jr::bench {

inline void box(World& w, const std::string& name, Vector3 at, Vector3 size) {
  SceneObject& o = w.createObject(name);
  o.transform().setPosition(at);
  o.addComponent<BoxCollider>()->setSize(size);
}

inline void buildCourse(World& w) {
  box(w, "Floor", {0, -0.5f, 0}, {200, 1, 200});
  for (int i = 0; i < 100; ++i) {
    const float x = 10.f + 3.f * static_cast<float>(i % 10);
    const float z = -15.f + 3.f * static_cast<float>(i / 10);
    box(w, "Box" + std::to_string(i), {x, 0.5f, z}, {1, 1, 1});
  }
  for (int t = 0; t < 4; ++t) {
    const float z = -12.f + 8.f * static_cast<float>(t);
    SceneObject& root = w.createObject("Trap" + std::to_string(t));
    SceneObject& platform = w.createObject("Platform", &root.transform());
    platform.setTag("Moving trap");
    platform.transform().setPosition({-10, 1, z});
    platform.addComponent<BoxCollider>()->setSize({3, 0.5f, 3});
    SceneObject& points = w.createObject("Points", &root.transform());
    for (float x : {-10.f, -30.f}) {
      SceneObject& marker = w.createObject("P", &points.transform());
      marker.transform().setPosition({x, 1, z});
      marker.addComponent<Renderer>();
      marker.addComponent<BoxCollider>();
    }
    auto* trap = root.addComponent<MoveTrap>();
    trap->Reset();
    trap->PointListRoot = &points.transform();
    trap->ResetList();
    for (MoveTrapPlatform& stop : trap->PlatformList) stop.StayTime = 0;
  }
}

}  // namespace jr::bench
