// The trigger components that need no UI scan: ClickAD, OV_ClickAD, ShowADOnFinish.

#include "host/ad_triggers.h"
#include "host/qv_kuozhan.h"
#include "host_fixture.h"

namespace jr {
namespace {

using TriggerTest = test::HostFixture;

TEST_F(TriggerTest, TheTransformResetPutsAChildAtTheWorldOriginUnrotatedWithUnitScale) {
  SceneObject& parent = world().createObject("Parent");
  // The parent is moved, rotated and unevenly scaled, so the child's world origin differs from its
  // local one and a reset of local values would fail the position check.
  parent.transform().setPosition({5, 1, -2});
  parent.transform().setEulerAngles({0, 45, 30});
  parent.transform().setLocalScale({2, 3, 4});
  SceneObject& child = world().createObject("Child", &parent.transform());
  child.transform().setLocalPosition({1, 1, 1});
  child.transform().setLocalScale({0.5f, 0.5f, 0.5f});
  Transform& back = QV_KuoZhan::Zero(child.transform());
  // The same transform comes back, so calls can be chained.
  EXPECT_EQ(&back, &child.transform());
  EXPECT_EQ(child.transform().position(), Vector3::zero());
  EXPECT_EQ(child.transform().eulerAngles(), Vector3::zero());
  // It is the local scale that becomes one; the child still takes on the parent's 2, 3, 4.
  EXPECT_EQ(child.transform().localScale(), Vector3::one());
}

// The count rises with each press, and the press that finds it already at the threshold asks and
// sets it back to zero. With threshold 2, presses 1 and 2 count and press 3 asks, then 4 and 5
// count and 6 asks. A negative threshold behaves like 0 and asks every time.
TEST_F(TriggerTest, ClickADAsksOnEveryThresholdPlusOnethPress) {
  struct Case {
    int threshold;
    std::vector<int> asksOn;  // 1-based presses that ask, out of 7
  };
  const Case cases[] = {{2, {3, 6}}, {0, {1, 2, 3, 4, 5, 6, 7}}, {-3, {1, 2, 3, 4, 5, 6, 7}}, {6, {7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    RecordingHost& host = recordingHost();
    auto* click = world().createObject("Btn").addComponent<ClickAD>();
    click->弹出广告的点击次数 = c.threshold;
    std::vector<int> asked;
    for (int press = 1; press <= 7; ++press) {
      // Cleared before each press, so a recorded call belongs to this press and not to an earlier
      // one.
      host.clear();
      click->onPointerDown(PointerEvent{});
      if (!host.calls().empty()) {
        // No kind was set, so this also pins down the default, ShowADOnAnyWhere.
        EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowADOnAnyWhere"}));
        asked.push_back(press);
      }
    }
    EXPECT_EQ(asked, c.asksOn);
  }
}

TEST_F(TriggerTest, ClickADCallsTheHostMethodNamedAfterItsKind) {
  const std::pair<ADClass, const char*> cases[] = {
      {ADClass::ShowTestNative, "ShowTestNative"}, {ADClass::ShowTestTable, "ShowTestTable"},
      {ADClass::ShowADOnPlay, "ShowADOnPlay"},     {ADClass::ShowADOnAnyWhere, "ShowADOnAnyWhere"},
      {ADClass::ShowOPPO, "ShowOPPO"},             {ADClass::ShowVIVO, "ShowVIVO"},
      {ADClass::ShowOV, "ShowOV"},
  };
  RecordingHost& host = recordingHost();
  auto* click = world().createObject("Btn").addComponent<ClickAD>();
  for (auto [kind, method] : cases) {
    SCOPED_TRACE(method);
    host.clear();
    click->_adtype = kind;
    // One press is enough here because the default threshold asks on the first one.
    click->onPointerDown(PointerEvent{});
    // Compares whole calls, so it also checks that no strings are passed.
    EXPECT_EQ(host.calls(), (std::vector<RecordingHost::Call>{{method, {}}}));
  }
}

// With threshold 1 the first press leaves the count at 1 and the second asks and resets it. The
// reset does not depend on anyone answering, and unlike ShowADOnFinish the missing host leaves no
// line in the log.
TEST_F(TriggerTest, ClickADWithoutAHostIsSilentAndStillResetsItsCount) {
  auto* click = world().createObject("Btn").addComponent<ClickAD>();
  click->弹出广告的点击次数 = 1;
  click->onPointerDown(PointerEvent{});
  EXPECT_EQ(click->ClickTime, 1);
  click->onPointerDown(PointerEvent{});
  EXPECT_EQ(click->ClickTime, 0);
  EXPECT_TRUE(newLines().empty());
}

TEST_F(TriggerTest, ClickADReadsItsFieldsFromTheSceneAndStartsCountingFromZero) {
  RecordingHost& host = recordingHost();
  loadScene("S", R"([{"name": "Btn", "components": [{"kind": "ClickAD",
                      "fields": {"_adtype": "ShowOV", "弹出广告的点击次数": 1}}]}])");
  ClickAD* click = world().findAll<ClickAD>().front();
  EXPECT_EQ(click->_adtype, ADClass::ShowOV);
  // The scene sets the threshold and the kind but not the count, which starts at 0; so the first
  // press counts and the second makes the single call.
  EXPECT_EQ(click->ClickTime, 0);
  click->onPointerDown(PointerEvent{});
  click->onPointerDown(PointerEvent{});
  EXPECT_EQ(host.calls(), (std::vector<RecordingHost::Call>{{"ShowOV", {}}}));
}

TEST_F(TriggerTest, APressOnOVClickADAsksForNothing) {
  RecordingHost& host = recordingHost();
  world().createObject("Btn").addComponent<OV_ClickAD>()->onPointerDown(PointerEvent{});
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(newLines().empty());
}

TEST_F(TriggerTest, ShowADOnFinishAsksEachTimeItIsEnabled) {
  RecordingHost& host = recordingHost();
  loadScene("Finish", R"([{"name": "Win", "components": [{"kind": "ShowADOnFinish"}]},
                          {"name": "Off", "active": false, "components": [{"kind": "ShowADOnFinish"}]}])");
  // Off is inactive, so its component was never enabled and Win accounts for the one call.
  EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowADOnFinish"}));  // the scene loaded with one enabled
  SceneObject* win = world().find("Win");
  ASSERT_TRUE(win);
  for (int i = 0; i < 3; ++i) {
    win->setActive(false);
    win->setActive(true);
  }
  win->getComponent<ShowADOnFinish>()->setEnabled(false);
  win->getComponent<ShowADOnFinish>()->setEnabled(true);
  // One call from the load, three from reactivating the object and one from re-enabling the
  // component make 5. Either way of enabling asks again.
  EXPECT_EQ(host.calls().size(), 5u);
  // Without a host each enable writes the bridge's line.
  world().setHost(nullptr);
  // Throws away the lines logged so far, so the next read holds those of a single enable.
  newLines();
  win->setActive(false);
  win->setActive(true);
  EXPECT_EQ(newLines(), (std::vector<std::string>{"接口：ShowADOnFinish()没有实现"}));
}

}  // namespace
}  // namespace jr
