// The skybox switch: the sky follows the drop-down's selection when ChangeSkybox is called.

#include <gtest/gtest.h>

#include "engine/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "panels/panels_fixture.h"
#include "viewer/skybox_changer.h"

namespace jr {
namespace {

using SkyboxTest = test::PanelsTest;

TEST_F(SkyboxTest, ChangeSkyboxSetsTheSelectedSkyAndIgnoresAnIndexOutsideTheList) {
  World& world = this->world();
  SceneObject& canvas = world.createObject("UI");
  canvas.addComponent<Canvas>();
  SceneObject& o = world.createObject("Skies", &canvas.transform());
  auto* dropdown = o.addComponent<Dropdown>();
  // Three options but only two skies below, so index 2 can be selected in the drop-down yet has no
  // sky.
  dropdown->options = {"白天", "夜晚", "没有天空盒"};
  auto* changer = o.addComponent<SkyboxChanger>();
  // The test assigns no drop-down itself; the changer must have picked up the one added before it
  // on the same object.
  ASSERT_EQ(changer->_dropdown.get(), dropdown);
  SkyMaterial day{"Day", SkyKind::Color, Color{0.5f, 0.7f, 1, 1}};
  SkyMaterial night{"Night", SkyKind::Gradient, Color::black(), Color{0, 0, 0.2f, 1}, Color{0.1f, 0.1f, 0.3f, 1}, Color::black()};
  changer->Skyboxes = {day, night};
  RenderModel& render = world.system<RenderModel>();
  struct Case {
    int index;
    const SkyMaterial* sky;  // expected afterwards
  };
  // The order matters, as the render model keeps its sky between cases: index 2 comes after day,
  // so day must remain, and the last case shows that switching still works after the ignored
  // index.
  for (const Case c : {Case{1, &night}, Case{0, &day}, Case{2, &day}, Case{1, &night}}) {
    dropdown->setValue(c.index);
    changer->ChangeSkybox();
    EXPECT_EQ(render.sky(), *c.sky) << "index " << c.index;
  }
}

}  // namespace
}  // namespace jr
