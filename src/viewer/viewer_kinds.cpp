// Registers the component kinds of the scene viewing aids.

#include "viewer/viewer_kinds.h"

#include "engine/registry.h"
#include "viewer/look_camera.h"
#include "viewer/skybox_changer.h"
#include "viewer/ui_input.h"

namespace jr {

void register_viewer_kinds(Registry& registry) {
  registry.add<LookCamera>("LookCamera");
  registry.add<SkyboxChanger>("SkyboxChanger");
  registry.add<UIInput>("UIInput");
}

}  // namespace jr
