// The advertisement button registry: scans, chords, dispatch, late scans, kept controls.

#include <map>

#include "engine/codec.h"
#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "host/qv_ad_manager.h"
#include "host/show_ad_manager.h"
#include "host_fixture.h"

namespace jr {
namespace {

// Scene objects as JSON: a canvas holding buttons and toggles, and the registry object.
std::string button(const std::string& name) {
  return R"({"name": ")" + name + R"(", "rect": {}, "components": [{"kind": "Image"}, {"kind": "Button"}]})";
}
std::string toggle(const std::string& name) {
  return R"({"name": ")" + name + R"(", "rect": {}, "components": [{"kind": "Image"}, {"kind": "Toggle"}]})";
}
std::string canvas(const std::vector<std::string>& children, const std::string& name = "Canvas") {
  std::string s = R"({"name": ")" + name + R"(", "rect": {}, "components": [{"kind": "Canvas"}], "children": [)";
  for (size_t i = 0; i < children.size(); ++i) s += (i ? "," : "") + children[i];
  return s + "]}";
}
const std::string kRegistry =
    R"({"name": "QV_ADManager", "components": [{"kind": "ShowADManager"}, {"kind": "QVADManager"}]})";
std::string objects(const std::vector<std::string>& list) {
  std::string s = "[";
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + list[i];
  return s + "]";
}

struct RegistryTest : test::HostFixture {
  RegistryTest() {
    ShowADManager::clickTipeObserver = [this](const std::string& t) { tips.push_back(t); };
  }
  template <class T>
  T* control(const std::string& name) {
    // Returns the first match, so the test with two Share buttons walks over all buttons instead.
    // Finding none fails the test without stopping it and hands back null, so a caller that clicks
    // at once needs the control to exist.
    for (T* c : world().findAll<T>(true)) {
      if (c->object().name() == name) return c;
    }
    ADD_FAILURE() << "no control " << name;
    return nullptr;
  }
  Input& input() { return world().system<Input>(); }
  // Sets the key state directly, with no frame in between, so a click right after it already sees
  // the keys. They stay down until the same keys are passed with false.
  void hold(const std::vector<Key>& keys, bool down) {
    for (Key k : keys) input().setKey(k, down);
  }
  BtnList& list(ADType t) { return ShowADManager::_ADList->list(t); }

  std::vector<std::string> tips;
};

// One scene and one button X serve all rows. A press has two stages: chords edit the lists first,
// then the dispatch reads the edited lists. So A+O files X under OPPO, and the same click already
// calls ShowOPPO.
TEST_F(RegistryTest, EachPressDispatchesOnTheListsAsTheChordsLeaveThem) {
  using Lists = std::map<ADType, std::vector<std::string>>;
  struct Case {
    const char* label;
    Lists before;
    std::vector<Key> held;
    // In call order. ShowADOnAnyWhere comes last, and only when X is in none of the
    // game-operation, rewarded and no-advertisement lists: OPPO alone gives ShowOPPO,
    // ShowADOnAnyWhere; with game operation added it gives ShowOPPO, ShowADOnPlay.
    std::vector<std::string> calls;
    std::vector<std::string> tips;
    Lists after;  // the lists that must hold X afterwards (others must not)
  };
  const std::string anyWhere = "按钮 \"X\" 是 点哪都弹的按钮 。";
  const Case cases[] = {
      {"in no list", {}, {}, {"ShowADOnAnyWhere"}, {anyWhere}, {}},
      {"only OPPO", {{ADType::OPPO广告的按钮, {"X"}}}, {}, {"ShowOPPO", "ShowADOnAnyWhere"},
       {"按钮 \"X\" 是 OPPO广告的按钮 。", anyWhere}, {{ADType::OPPO广告的按钮, {"X"}}}},
      {"only OV", {{ADType::OV都弹广告按钮, {"X"}}}, {}, {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"},
       {"按钮 \"X\" 是 OV都弹广告按钮 。", anyWhere}, {{ADType::OV都弹广告按钮, {"X"}}}},
      {"only VIVO", {{ADType::VIVO广告的按钮, {"X"}}}, {}, {"ShowVIVO", "ShowADOnAnyWhere"},
       {"按钮 \"X\" 是 VIVO广告的按钮 。", anyWhere}, {{ADType::VIVO广告的按钮, {"X"}}}},
      {"native test", {{ADType::测试原生的按钮, {"X"}}}, {}, {"ShowTestNative", "ShowADOnAnyWhere"},
       {"按钮 \"X\" 是 测试原生的按钮 。", anyWhere}, {{ADType::测试原生的按钮, {"X"}}}},
      {"interstitial test calls ShowTestChaPing", {{ADType::测试插屏的按钮, {"X"}}}, {}, {"ShowTestChaPing", "ShowADOnAnyWhere"},
       {"按钮 \"X\" 是 测试插屏的按钮 。", anyWhere}, {{ADType::测试插屏的按钮, {"X"}}}},
      {"OPPO and game operation", {{ADType::OPPO广告的按钮, {"X"}}, {ADType::游戏操作的按钮, {"X"}}}, {},
       {"ShowOPPO", "ShowADOnPlay"}, {"按钮 \"X\" 是 OPPO广告的按钮 。", "按钮 \"X\" 是 游戏操作的按钮 。"},
       {{ADType::OPPO广告的按钮, {"X"}}, {ADType::游戏操作的按钮, {"X"}}}},
      {"only rewarded", {{ADType::激励广告的按钮, {"X"}}}, {}, {}, {"按钮 \"X\" 是 激励广告的按钮 。"},
       {{ADType::激励广告的按钮, {"X"}}}},
      {"only without advertisements", {{ADType::不接广告的按钮, {"X"}}}, {}, {}, {"按钮 \"X\" 是 不接广告的按钮 。"},
       {{ADType::不接广告的按钮, {"X"}}}},
      {"game operation and rewarded: the rewarded list is not consulted",
       {{ADType::游戏操作的按钮, {"X"}}, {ADType::激励广告的按钮, {"X"}}}, {}, {"ShowADOnPlay"},
       {"按钮 \"X\" 是 游戏操作的按钮 。"}, {{ADType::游戏操作的按钮, {"X"}}, {ADType::激励广告的按钮, {"X"}}}},
      {"A+O files X under OPPO and the same press asks for it", {}, {Key::A, Key::O}, {"ShowOPPO", "ShowADOnAnyWhere"},
       {"按钮\"X\"更换为 OPPO广告的按钮 。", "按钮 \"X\" 是 OPPO广告的按钮 。", anyWhere}, {{ADType::OPPO广告的按钮, {"X"}}}},
      {"T+D removes X from every list before the dispatch",
       {{ADType::OPPO广告的按钮, {"X"}}, {ADType::不接广告的按钮, {"Y", "X"}}}, {Key::T, Key::D}, {"ShowADOnAnyWhere"},
       {"按钮\"X\"从列表 OPPO广告的按钮 移除。", "按钮\"X\"从列表 不接广告的按钮 移除。", anyWhere}, {}},
      {"T+N+D adds to the native list, then removes again", {}, {Key::T, Key::N, Key::D}, {"ShowADOnAnyWhere"},
       {"按钮\"X\"更换为 测试原生的按钮 。", "按钮\"X\"从列表 测试原生的按钮 移除。", anyWhere}, {}},
      {"A+N for a name already in OV adds nothing", {{ADType::OV都弹广告按钮, {"X"}}}, {Key::A, Key::N},
       {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"}, {"按钮 \"X\" 是 OV都弹广告按钮 。", anyWhere},
       {{ADType::OV都弹广告按钮, {"X"}}}},
      {"a name that differs in case is another name", {{ADType::不接广告的按钮, {"x"}}}, {}, {"ShowADOnAnyWhere"}, {anyWhere}, {}},
      {"refresh list: a late scan, and the fall-through", {{ADType::更新列表的按钮, {"X"}}}, {}, {"ShowADOnAnyWhere"},
       {"按钮 \"X\" 是 更新列表的按钮 。", anyWhere}, {{ADType::更新列表的按钮, {"X"}}}},
  };
  RecordingHost& host = recordingHost();
  loadScene("S", objects({canvas({button("X")}), kRegistry}));
  Button* x = control<Button>("X");
  ASSERT_TRUE(x && ShowADManager::_ADList);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    *ShowADManager::_ADList = ADList();
    for (const auto& [type, names] : c.before) list(type).按钮列表 = names;
    // The keys must be down before the click and up after it: the chord is read during the click,
    // and a key left down would join the chords of the next row.
    hold(c.held, true);
    host.clear();
    tips.clear();
    newLines();
    x->click();
    hold(c.held, false);
    EXPECT_EQ(host.methodsCalled(), c.calls);
    EXPECT_EQ(tips, c.tips);
    for (size_t i = 0; i < 9; ++i) {
      const ADType t = static_cast<ADType>(i);
      const auto it = c.after.find(t);
      if (it != c.after.end()) {
        // A list that had names before must come out exactly as it was, which also catches a
        // second X: A+N with X already in OV must leave one X. A list that was empty must hold
        // what the row's after says.
        EXPECT_EQ(list(t).按钮列表, c.before.count(t) ? c.before.at(t) : it->second) << enumName(t);
      } else {
        // Only X has to be gone. T+D starts from Y and X in one list, and whether Y stays there is
        // not checked.
        EXPECT_FALSE(list(t).Contains("X")) << enumName(t);
      }
    }
    const bool refresh = c.before.count(ADType::更新列表的按钮) > 0;
    EXPECT_EQ(newLines(), refresh ? std::vector<std::string>{"更新列表"} : std::vector<std::string>{});
    EXPECT_EQ(ShowADManager::_instance->isInvoking("RefreshBtnList_Con"), refresh);
    // No frame runs in this loop, so the scan would stay pending and upset the isInvoking check of
    // a row added after this one.
    ShowADManager::_instance->cancelInvoke("RefreshBtnList_Con");
  }
}

TEST_F(RegistryTest, EveryChordFilesTheNameUnderItsCategory) {
  const std::pair<std::vector<Key>, ADType> chords[] = {
      {{Key::A, Key::N}, ADType::OV都弹广告按钮}, {{Key::A, Key::O}, ADType::OPPO广告的按钮}, {{Key::A, Key::V}, ADType::VIVO广告的按钮},
      {{Key::T, Key::N}, ADType::测试原生的按钮}, {{Key::T, Key::I}, ADType::测试插屏的按钮}, {{Key::T, Key::P}, ADType::游戏操作的按钮},
      {{Key::T, Key::V}, ADType::激励广告的按钮}, {{Key::H, Key::D}, ADType::不接广告的按钮}, {{Key::T, Key::C}, ADType::更新列表的按钮},
  };
  recordingHost();
  loadScene("S", objects({canvas({button("Share")}), kRegistry}));
  Button* share = control<Button>("Share");
  for (const auto& [keys, type] : chords) {
    SCOPED_TRACE(std::string(enumName(type)));
    *ShowADManager::_ADList = ADList();
    tips.clear();
    // Chords share keys, so releasing them matters: with N still down from the first row, the
    // second row's A and O could also complete A+N and put Share in the OV list too.
    hold(keys, true);
    share->click();
    hold(keys, false);
    for (size_t i = 0; i < 9; ++i) {
      // The same member name is used at two levels: the outer one holds the nine lists in ADType
      // order, the inner one the button names of one list.
      EXPECT_EQ(ShowADManager::_ADList->按钮列表[i].按钮列表,
                static_cast<ADType>(i) == type ? std::vector<std::string>{"Share"} : std::vector<std::string>{});
    }
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.front(), "按钮\"Share\"更换为 " + std::string(enumName(type)) + " 。");
  }
  // One key of a chord alone edits nothing.
  *ShowADManager::_ADList = ADList();
  hold({Key::A}, true);
  share->click();
  hold({Key::A}, false);
  for (const BtnList& l : ShowADManager::_ADList->按钮列表) EXPECT_TRUE(l.按钮列表.empty());
}

TEST_F(RegistryTest, TogglesCountBothWaysSameNamedControlsShareAnEntryNamesAreReadAtThePress) {
  RecordingHost& host = recordingHost();
  loadScene("S", objects({canvas({button("Share"), button("Share"), toggle("Music"), button("Old")}), kRegistry}));
  list(ADType::OPPO广告的按钮).Add("Share");
  list(ADType::不接广告的按钮).Add("New");

  // The list holds Share once, yet both buttons get its calls, because the lookup goes by name.
  // Two clicks therefore give the pair ShowOPPO, ShowADOnAnyWhere twice.
  for (Button* b : world().findAll<Button>()) {
    if (b->object().name() == "Share") b->click();
  }
  EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowOPPO", "ShowADOnAnyWhere", "ShowOPPO", "ShowADOnAnyWhere"}));

  host.clear();
  Toggle* music = control<Toggle>("Music");
  music->setIsOn(false);
  music->setIsOn(true);
  EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowADOnAnyWhere", "ShowADOnAnyWhere"}));

  host.clear();
  // Renamed after the scene was scanned. The listener stays with the control, and the press looks
  // up the new name, which is in the list without advertisements.
  control<Button>("Old")->object().setName("New");
  control<Button>("New")->click();
  EXPECT_TRUE(host.calls().empty());  // now a quiet name
  EXPECT_EQ(ShowADManager::_instance->_allButton.size(), 3u);
  EXPECT_EQ(ShowADManager::_instance->_allToggle.size(), 1u);
}

TEST_F(RegistryTest, ARefreshButtonPicksUpLaterControlsOneSecondAfterThePress) {
  RecordingHost& host = recordingHost();
  loadScene("S", objects({canvas({button("Refresh")}), kRegistry}));
  // Refresh is put in two lists: the first makes its press ask for a late scan, the second keeps
  // it from calling ShowADOnAnyWhere, so the host calls counted below come from Early and Late
  // alone.
  list(ADType::更新列表的按钮).Add("Refresh");
  list(ADType::不接广告的按钮).Add("Refresh");
  SceneObject& canvasObject = *world().find("Canvas");
  auto addButton = [&](const std::string& name) {
    SceneObject& o = world().createObject(name, &canvasObject.transform());
    o.addRect();
    return o.addComponent<Button>();
  };
  Button* early = addButton("Early");
  control<Button>("Refresh")->click();
  Button* late = addButton("Late");  // made after the press, before the late scan
  EXPECT_EQ(newLines().back(), "更新列表");

  // 0.9 s is short of the one-second delay, so neither new button may reach the host yet. The
  // further 0.2 s below brings the total to 1.1 s, past the delay.
  world().runFor(0.9, 0.05f);
  host.clear();
  early->click();
  late->click();
  EXPECT_TRUE(host.calls().empty());

  world().runFor(0.2, 0.05f);
  early->click();
  late->click();
  control<Button>("Refresh")->click();  // known before: still one listener
  EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowADOnAnyWhere", "ShowADOnAnyWhere"}));
  // Refresh, Early and Late, once each. A scan that added known controls again would count Refresh
  // twice and give 4.
  EXPECT_EQ(ShowADManager::_instance->_allButton.size(), 3u);
}

TEST_F(RegistryTest, TheLateScanWaitsWhileTheGameIsPaused) {
  recordingHost();
  loadScene("S", objects({canvas({button("Refresh")}), kRegistry}));
  list(ADType::更新列表的按钮).Add("Refresh");
  control<Button>("Refresh")->click();
  // The delay counts game time. With the time scale at 0, three seconds of frames leave the scan
  // pending; back at 1, a run of 1.1 s passes the one-second delay.
  world().time().setTimeScale(0);
  world().runFor(3, 0.05f);
  EXPECT_TRUE(ShowADManager::_instance->isInvoking("RefreshBtnList_Con"));
  world().time().setTimeScale(1);
  world().runFor(1.1, 0.05f);
  EXPECT_FALSE(ShowADManager::_instance->isInvoking("RefreshBtnList_Con"));
}

TEST_F(RegistryTest, ALateScanWithoutARegistryOnlyWritesItsLine) {
  // No scene has been loaded, so there is no instance to scan with, and the static call has to get
  // by without one.
  ShowADManager::RefreshBtnList(world());
  EXPECT_EQ(newLines(), (std::vector<std::string>{"更新列表"}));
}

TEST_F(RegistryTest, EveryNewSceneIsScannedReloadsIncludedAndKeptControlsReportOnce) {
  RecordingHost& host = recordingHost();
  loadScene("Home", objects({canvas({button("Start")}), canvas({button("Kept")}, "KeptCanvas"), kRegistry}));
  world().keepAcrossLoads(*world().find("KeptCanvas"));
  const Scene home = world().activeScene();
  EXPECT_EQ(ShowADManager::_instance->_thisScene, home);

  for (int load = 0; load < 3; ++load) {
    // Name and contents are the same in each pass, so the name cannot tell a new scene from the
    // last. If a reload were skipped, the fresh Jump button would have no listener and its call
    // would be missing.
    loadScene("Level", objects({canvas({button("Jump")}), kRegistry}));  // the same file each time
    SCOPED_TRACE(load);
    EXPECT_EQ(ShowADManager::_instance->_thisScene, world().activeScene());
    host.clear();
    control<Button>("Jump")->click();
    control<Button>("Kept")->click();
    // One call for each button. Kept has been met by a scan in every scene so far, so a listener
    // added each time would show here as extra calls from its single click.
    EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowADOnAnyWhere", "ShowADOnAnyWhere"}));
    EXPECT_EQ(ShowADManager::_instance->_allButton.size(), 2u);  // Jump and Kept, found again
  }
  // The later scenes' registry objects removed themselves; the first one stays.
  int registries = 0;
  for (SceneObject* o : world().allObjects()) registries += o->getComponent<ShowADManager>() ? 1 : 0;
  EXPECT_EQ(registries, 1);
  // The pair must survive together: both static instances have to be on the one object that is
  // left.
  EXPECT_EQ(QVADManager::_instance->object().getComponent<ShowADManager>(), ShowADManager::_instance.get());
}

TEST_F(RegistryTest, ARegistryCreatedWhileTheSceneLoadsScansOnceItHasLoaded) {
  recordingHost();
  // A disabled registry hears no scene-loaded notice: only its own re-checks find the scene.
  loadScene("S", objects({canvas({button("Play")}),
                          R"({"name": "QV_ADManager", "components": [{"kind": "ShowADManager", "enabled": false}]})"}));
  ShowADManager* registry = ShowADManager::_instance.get();
  ASSERT_TRUE(registry);
  EXPECT_FALSE(registry->_thisScene);  // the scene was still loading at creation
  // The re-check is planned at creation because the scene is not ready yet. It takes effect after
  // more than 0.4 s and within 0.6 s: nothing is registered after the first run below, and Play is
  // after the second.
  EXPECT_TRUE(registry->isInvoking("isNewScene"));
  world().runFor(0.4, 0.05f);
  EXPECT_TRUE(registry->_allButton.empty());
  world().runFor(0.2, 0.05f);
  EXPECT_EQ(registry->_thisScene, world().activeScene());
  EXPECT_EQ(registry->_allButton.size(), 1u);
  EXPECT_FALSE(registry->isInvoking("isNewScene"));
}

TEST_F(RegistryTest, WithoutAUsableListAPressDoesNothing) {
  struct Case {
    const char* label;
    const char* file;  // nullptr: no asset
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"missing", nullptr, {}},
      {"bad JSON", "{", {"Advertisement button list refused: @: line 1, column 2: syntax error while parsing object key - "
                         "unexpected end of input; expected string literal"}},
      {"eight lists", R"({"按钮列表": [{},{},{},{},{},{},{},{}]})",
       {"Advertisement button list refused: @: /按钮列表: expected nine lists, found 8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The registry's state is static and outlives a world, so each case clears it before start;
    // otherwise a list or an instance from the case before could be used again.
    resetHostStatics();
    test::TempDir assets;
    assets.write("build.json", R"({"scenes": []})");
    if (c.file) assets.write("resources/btnManager.json", c.file);
    start(configWithAssets(assets.path()));
    RecordingHost& host = recordingHost();
    loadScene("S", objects({canvas({button("X")}), kRegistry}));
    std::vector<std::string> expected;
    const std::string file = (assets.path() / "resources" / "btnManager.json").string();
    // Works on a copy, as the table is const, and puts the asset's path in place of the @, since
    // the temporary folder is known only at run time. Each line in the table needs an @.
    for (std::string l : c.lines) expected.push_back(l.replace(l.find('@'), 1, file));
    EXPECT_EQ(newLines(), expected);
    EXPECT_FALSE(ShowADManager::_ADList);
    // Without a list the press makes no call at all. That differs from an empty list, where a name
    // in no list still gives ShowADOnAnyWhere.
    control<Button>("X")->click();
    EXPECT_TRUE(host.calls().empty());
  }
}

TEST_F(RegistryTest, AListWhoseLabelsWereEditedIsUsedWithOneLinePerLabel) {
  // The designer renamed the OPPO list's label; the names in it still say what a press makes.
  std::string lists;
  for (int i = 0; i < 9; ++i) {
    lists += i ? "," : "";
    // Entry 1 has an edited label and the other eight have none, so exactly one line is expected:
    // a label left out is not reported, a different one is.
    lists += i == 1 ? R"({"name": "OPPO 广告", "m_adType": 1, "按钮列表": ["X"]})" : "{\"m_adType\": " + std::to_string(i) + "}";
  }
  test::TempDir assets;
  assets.write("build.json", R"({"scenes": []})");
  assets.write("resources/btnManager.json", "{\"按钮列表\": [" + lists + "]}");
  start(configWithAssets(assets.path()));
  RecordingHost& host = recordingHost();
  loadScene("S", objects({canvas({button("X")}), kRegistry}));
  const std::string file = (assets.path() / "resources" / "btnManager.json").string();
  EXPECT_EQ(newLines(), std::vector<std::string>{"Advertisement button list: " + file +
                                                 ": /按钮列表/1/name: expected \"OPPO广告的按钮\" (the category's name); "
                                                 "the list keeps that name"});
  ASSERT_TRUE(ShowADManager::_ADList);
  // The list is found by its category, 1, and not by its label, so X still calls ShowOPPO.
  control<Button>("X")->click();
  EXPECT_EQ(host.methodsCalled(), (std::vector<std::string>{"ShowOPPO", "ShowADOnAnyWhere"}));
}

TEST_F(RegistryTest, AttachTimeSetUpsNameTheObjectAndPairTheTwoComponents) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"ShowADManager", {"按钮检测器已就绪", "广告管理器已就绪"}},
      {"QVADManager", {"广告管理器已就绪", "按钮检测器已就绪"}},
  };
  loadScene("S", "[]");
  for (const auto& [kind, lines] : cases) {
    SCOPED_TRACE(kind);
    resetHostStatics();
    SceneObject& o = world().createObject("GameObject");
    // Moved and scaled on purpose, so that the zero position and unit scale checked below show
    // that the set-up has put them back.
    o.transform().setPosition({1, 2, 3});
    o.transform().setLocalScale({2, 2, 2});
    newLines();
    // Reset is called by hand here. It also brings in the partner component, and the order of the
    // two ready lines depends on which of them was attached first.
    o.addComponent(kind)->Reset();
    EXPECT_EQ(newLines(), lines);
    EXPECT_EQ(o.name(), "QV_ADManager");
    EXPECT_TRUE(o.getComponent<ShowADManager>() && o.getComponent<QVADManager>());
    EXPECT_EQ(o.transform().position(), Vector3::zero());
    EXPECT_EQ(o.transform().localScale(), Vector3::one());
  }
}

}  // namespace
}  // namespace jr
