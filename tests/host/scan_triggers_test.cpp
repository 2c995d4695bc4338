// ShowADOnPlay and ShowADOnAnyWhere, and ClickAD reached through the UI's pointer dispatch.

#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "host/ad_scan_triggers.h"
#include "host/ad_triggers.h"
#include "host/show_ad_manager.h"
#include "host_fixture.h"

namespace jr {
namespace {

// This is a single root object without enclosing brackets, so each test wraps it in "[" and "]"
// and can append further roots after a comma. Sound sits 200 to the side of Play, and Hidden
// starts inactive.
const char* const kControls = R"({"name": "Canvas", "rect": {}, "components": [{"kind": "Canvas"}], "children": [
    {"name": "Play", "rect": {}, "components": [{"kind": "Image"}, {"kind": "Button"}]},
    {"name": "Sound", "rect": {"anchoredPosition": [200, 0]}, "components": [{"kind": "Image"}, {"kind": "Toggle"}]},
    {"name": "Hidden", "active": false, "rect": {}, "components": [{"kind": "Image"}, {"kind": "Button"}]}]})";

struct ScanTriggerTest : test::HostFixture {
  // Returns the first control of type T whose object has this name, or null when none has. The
  // search has to take in inactive objects, because the tests fetch Hidden before they activate
  // it. Callers dereference the result unchecked, so a renamed control crashes the test instead of
  // failing it.
  template <class T>
  T* control(const std::string& name) {
    for (T* c : world().findAll<T>(true)) {
      if (c->object().name() == name) return c;
    }
    return nullptr;
  }
};

// Every component adds its own listener to each control, so the calls per press equal the number
// of components: two ShowADOnPlay give two ShowADOnPlay calls for one click.
TEST_F(ScanTriggerTest, EachComponentHooksEveryControlOnceAtItsStart) {
  struct Case {
    const char* label;
    std::string triggers;  // objects carrying the trigger components
    std::vector<std::string> perPress;
  };
  const Case cases[] = {
      {"one ShowADOnPlay", R"({"name": "T1", "components": [{"kind": "ShowADOnPlay"}]})", {"ShowADOnPlay"}},
      {"two ShowADOnPlay", R"({"name": "T1", "components": [{"kind": "ShowADOnPlay"}]},
                             {"name": "T2", "components": [{"kind": "ShowADOnPlay"}]})",
       {"ShowADOnPlay", "ShowADOnPlay"}},
      {"one ShowADOnAnyWhere", R"({"name": "T1", "components": [{"kind": "ShowADOnAnyWhere"}]})", {"ShowADOnAnyWhere"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingHost& host = recordingHost();
    loadScene("S", std::string("[") + kControls + "," + c.triggers + "]");
    frame();  // the components' start
    for (const char* name : {"Play", "Hidden"}) {
      SCOPED_TRACE(name);
      host.clear();
      control<Button>(name)->click();
      if (std::string(name) == "Hidden") {
        EXPECT_TRUE(host.calls().empty());  // an inactive button does not click...
        control<Button>(name)->object().setActive(true);
        control<Button>(name)->click();     // ...but it was hooked all the same
      }
      // For Hidden the list was cleared before the inactive click, which recorded nothing, so what
      // is compared here comes from the second click alone.
      EXPECT_EQ(host.methodsCalled(), c.perPress);
    }
    host.clear();
    Toggle* sound = control<Toggle>("Sound");
    // Negating the current value guarantees a real change whatever state the toggle started in.
    sound->setIsOn(!sound->isOn());
    EXPECT_EQ(host.methodsCalled(), c.perPress);

    // A button made after the start is not hooked.
    SceneObject& late = world().createObject("Late", &world().find("Canvas")->transform());
    late.addRect();
    Button* lateButton = late.addComponent<Button>();
    // This frame gives a repeated scan the chance to run before the click, so the silence below
    // shows that hooking happened once and not merely that no frame had passed.
    frame();
    host.clear();
    lateButton->click();
    EXPECT_TRUE(host.calls().empty());
  }
}

TEST_F(ScanTriggerTest, TheRegistryAndAComponentBothAskForTheSamePress) {
  RecordingHost& host = recordingHost();
  loadScene("S", std::string("[") + kControls + R"(,
      {"name": "QV_ADManager", "components": [{"kind": "ShowADManager"}, {"kind": "QVADManager"}]},
      {"name": "ShowADOnAnyWhere", "components": [{"kind": "ShowADOnAnyWhere"}]}])");
  // The list is reached through a static pointer, so the scene with its ShowADManager is loaded
  // first. The name goes in before the first frame, so it is in place when the components start.
  ShowADManager::_ADList->list(ADType::游戏操作的按钮).Add("Play");
  frame();
  host.clear();
  control<Button>("Play")->click();
  // The comparison is ordered: the registry's request comes before the component's.
  EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowADOnPlay", "ShowADOnAnyWhere"}));
}

TEST_F(ScanTriggerTest, AttachTimeSetUpsNameTheirObjects) {
  const std::pair<const char*, const char*> cases[] = {{"ShowADOnPlay", "ShowADOnPlay"}, {"ShowADOnAnyWhere", "ShowADOnAnyWhere"}};
  for (auto [kind, name] : cases) {
    SceneObject& o = world().createObject("GameObject");
    // The starting name, position and rotation all differ from the expected ones, so each check
    // below needs Reset to have changed something.
    o.transform().setPosition({4, 5, 6});
    o.transform().setEulerAngles({0, 90, 0});
    o.addComponent(kind)->Reset();
    EXPECT_EQ(o.name(), name);
    EXPECT_EQ(o.transform().position(), Vector3::zero());
    EXPECT_EQ(o.transform().eulerAngles(), Vector3::zero());
  }
}

TEST_F(ScanTriggerTest, ClickADCountsPointerPressesOnItsElement) {
  RecordingHost& host = recordingHost();
  loadScene("S", R"([{"name": "Canvas", "rect": {}, "components": [{"kind": "Canvas"}], "children": [
      {"name": "Gift", "rect": {"sizeDelta": [200, 100]}, "components": [{"kind": "Image"},
          {"kind": "ClickAD", "fields": {"_adtype": "ShowTestTable", "弹出广告的点击次数": 1}}]},
      {"name": "Quiet", "rect": {"anchoredPosition": [300, 0]}, "components": [{"kind": "Image"}, {"kind": "OV_ClickAD"}]}]}])");
  Ui& ui = world().system<Ui>();
  // Gift is centred and 200 wide, so it reaches 100 to either side; the second press position, 300
  // to the right, falls on Quiet's anchor.
  const Vector2 centre = ui.screenSize() * 0.5f;
  for (int i = 0; i < 4; ++i) {
    ui.pointerDown(centre);
    ui.pointerUp(centre);
    ui.pointerDown(centre + Vector2{300, 0});
    ui.pointerUp(centre + Vector2{300, 0});
  }
  // With a threshold of 1 the presses on Gift go count, ask, count, ask, so four presses give two
  // calls. The four on Quiet add none.
  EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowTestTable", "ShowTestTable"}));
}

}  // namespace
}  // namespace jr
