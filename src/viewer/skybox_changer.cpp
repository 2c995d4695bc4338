/*
 * Passes the sky material at the drop-down's selected index to the render model.
 */
#include "viewer/skybox_changer.h"

#include "engine/registry.h"
#include "engine/render_codec.h"
#include "engine/world.h"

namespace jr {

void SkyboxChanger::reflect(KindBuilder<SkyboxChanger>& k) {
  k.field("Skyboxes", &SkyboxChanger::Skyboxes);
  k.method("ChangeSkybox", &SkyboxChanger::ChangeSkybox);
}

void SkyboxChanger::onCreate() { _dropdown = object().getComponent<Dropdown>(); }

void SkyboxChanger::ChangeSkybox() {
  if (!_dropdown) return;
  const int i = _dropdown->value();
  // The negative check must come before the cast to size_t, which would turn -1 into a huge index.
  if (i < 0 || i >= static_cast<int>(Skyboxes.size())) return;
  world().system<RenderModel>().setSky(Skyboxes[static_cast<size_t>(i)]);
}

}  // namespace jr
