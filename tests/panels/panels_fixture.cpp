/*
 * Builds the world each panel test runs in and plays the pointer on its elements. Statics outlive
 * a world, so makeWorld destroys the old world, resets them and only then builds the next. The new
 * world owns the recording host; the fixture keeps a plain pointer to it for reading the calls.
 */
#include "panels_fixture.h"

#include "engine/render.h"
#include "host/host_kinds.h"
#include "panels/panels_kinds.h"
#include "settings/qv_bgm_manager.h"

namespace jr::test {

void resetChannelStatics() {
  resetPanelsStatics();
  QV_BgmManager::resetStatics();
  resetHostStatics();
}

void PanelsTest::makeWorld(WorldConfig config) {
  tw.reset();
  resetChannelStatics();
  tw = std::make_unique<TestWorld>(std::move(config));
  registerGameKinds(tw->registry);
  tw->registry.add<CallbackProbe>("CallbackProbe");
  installPresentationSystems(*tw->world);
  auto h = std::make_unique<RecordingHost>();
  h->acceptAll();
  // Taken before the move, after which `h` is empty; the pointer is good for as long as the world
  // keeps this host.
  host = h.get();
  tw->world->setHost(std::move(h));
}

void PanelsTest::press(SceneObject& element) {
  const Rect r = ui().screenRect(*element.rect());
  ui().pointerDown(r.center());
}

void PanelsTest::tap(SceneObject& element) {
  const Rect r = ui().screenRect(*element.rect());
  ui().pointerDown(r.center());
  ui().pointerUp(r.center());
}

}  // namespace jr::test
