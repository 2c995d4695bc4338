#pragma once
// Builds small UIs in code for the UI tests and benchmarks.

#include <string>

#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_kinds.h"
#include "engine/world.h"
#include "support/presentation_fixture.h"

namespace jr::test {

/// The presentation world with the UI's component kinds registered too.
struct UiWorld : PresentationWorld {
  explicit UiWorld(WorldConfig config = TestWorld::defaultConfig()) : PresentationWorld(std::move(config)) {
    register_engine_ui_kinds(tw.registry);
  }
};

struct RectLayout {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.f, 100.f};
};

/// A root object with a canvas (and a scaler that scales with the screen when asked).
inline SceneObject& makeCanvas(World& w, const std::string& name, int sortOrder = 0, bool scaleWithScreen = false) {
  SceneObject& o = w.createObject(name);
  o.addRect();
  if (scaleWithScreen) {
    auto* s = o.addComponent<CanvasScaler>();
    s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = {1280, 720};
  }
  o.addComponent<Canvas>()->sortOrder = sortOrder;
  return o;
}

/// A child element with a layout rectangle, local scale 1 and, unless asked otherwise, an image.
inline SceneObject& makeElement(World& w, SceneObject& parent, const std::string& name, const RectLayout& r, bool image = true) {
  SceneObject& o = w.createObject(name, &parent.transform());
  o.transform().setLocalScale(Vector3::one());  // parenting kept the world scale; UI builders reset it
  LayoutRect& rect = o.addRect();
  rect.anchorMin = r.anchorMin;
  rect.anchorMax = r.anchorMax;
  rect.pivot = r.pivot;
  rect.anchoredPosition = r.anchoredPosition;
  rect.sizeDelta = r.sizeDelta;
  if (image) o.addComponent<Image>();
  return o;
}

/// A centred button of the given size and offset, counting its clicks.
inline Button* makeButton(World& w, SceneObject& parent, const std::string& name, Vector2 at, Vector2 size, int* clicks) {
  SceneObject& o = makeElement(w, parent, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size});
  auto* b = o.addComponent<Button>();
  if (clicks) b->onClick.addListener([clicks] { ++*clicks; });
  return b;
}

}  // namespace jr::test
