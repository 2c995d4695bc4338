/*
 * Makes buttons and toggles request advertisements: at its start each component walks the loaded
 * scenes once and adds listeners that call its QVADManager function. Controls created afterwards
 * are not reached by that walk.
 */
#include "host/ad_scan_triggers.h"

#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/world.h"
#include "host/qv_ad_manager.h"
#include "host/qv_kuozhan.h"

namespace jr {

namespace {
// Hooks every control of the loaded scenes to `request`.
void hookAll(World& world, void (*request)(World&)) {
  for (SceneObject* o : world.allObjects()) {
    if (!world.inLoadedScene(*o)) continue;
    // The listener keeps a reference to the world, which must outlive it.
    if (Button* b = o->getComponent<Button>()) b->onClick.addListener([&world, request] { request(world); });
    // The toggle's new value is ignored, so switching off requests just as switching on does.
    if (Toggle* t = o->getComponent<Toggle>()) t->onValueChanged.addListener([&world, request](bool) { request(world); });
  }
}
}  // namespace

void ShowADOnPlay::onStart() { hookAll(world(), &QVADManager::ShowADOnPlay); }

void ShowADOnPlay::Reset() {
  QV_KuoZhan::Zero(transform());
  object().setName("ShowADOnPlay");
}

void ShowADOnAnyWhere::onStart() { hookAll(world(), &QVADManager::ShowADOnAnyWhere); }

void ShowADOnAnyWhere::Reset() {
  QV_KuoZhan::Zero(transform());
  object().setName("ShowADOnAnyWhere");
}

}  // namespace jr
