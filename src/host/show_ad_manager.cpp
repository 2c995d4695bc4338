/*
 * Hooks the buttons and toggles of loaded scenes and turns a press into advertisement requests
 * chosen by the pressed object's name. A scene load leads from onSceneLoaded through isNewScene,
 * which waits until the scene is ready, to CreateListener and collect. From then on a press runs
 * ClickEvent, which first applies key-combination edits to the static name lists and then checks
 * those lists in a fixed order.
 */
#include "host/show_ad_manager.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "host/qv_ad_manager.h"
#include "host/qv_kuozhan.h"

namespace jr {

std::optional<ADList> ShowADManager::_ADList;
Ref<ShowADManager> ShowADManager::_instance;
std::function<void(const std::string&)> ShowADManager::clickTipeObserver;

void ShowADManager::resetStatics() {
  _ADList.reset();
  _instance = nullptr;
  clickTipeObserver = nullptr;
}

// isNewScene and RefreshBtnList_Con are started through invokeLater by these exact strings, so
// both places must change together.
void ShowADManager::reflect(KindBuilder<ShowADManager>& k) {
  k.method("isNewScene", &ShowADManager::isNewScene);
  k.method("CreateListener", &ShowADManager::CreateListener);
  k.method("RefreshBtnList_Con", &ShowADManager::RefreshBtnList_Con);
}

void ShowADManager::onCreate() {
  if (_instance) {
    // Leaves before the load, so a later copy does not replace the list that presses may have
    // edited.
    world().destroy(object());
    return;
  }
  _instance = this;
  _ADList = loadADList(world(), true);
  world().keepAcrossLoads(object());
  isNewScene();
}

void ShowADManager::onSceneLoaded(int) {
  // A copy that is about to remove itself must not hook anything.
  if (_instance.get() != this) return;
  isNewScene();
}

void ShowADManager::Reset() {
  QV_KuoZhan::Zero(transform());
  log().write("按钮检测器已就绪");
  if (!object().getComponent<QVADManager>()) {
    // QVADManager's own Reset adds a ShowADManager only when the object has none; this one is
    // attached already, so the two set-ups do not call each other endlessly.
    if (auto* manager = object().addComponent<QVADManager>()) manager->Reset();
  }
  if (object().name() != "QV_ADManager") object().setName("QV_ADManager");
}

void ShowADManager::isNewScene() {
  const Scene active = world().activeScene();
  if (_thisScene == active) return;
  if (active.loaded) {
    CreateListener();
  } else {
    // Tries again every half second until the active scene is loaded; hooking earlier could miss
    // objects still to come.
    invokeLater("isNewScene", 0.5f);
  }
}

void ShowADManager::CreateListener() {
  // The lists start empty, but the hooked maps lose only entries whose control is gone. A button
  // that survived the load is therefore listed again without a second listener, which would report
  // one press twice.
  _allButton.clear();
  _allToggle.clear();
  _thisScene = world().activeScene();
  std::erase_if(hookedButtons_, [](const auto& e) { return !e.second; });
  std::erase_if(hookedToggles_, [](const auto& e) { return !e.second; });
  for (SceneObject* o : world().allObjects()) {
    if (world().inLoadedScene(*o)) collect(*o, false);
  }
}

// Unlike CreateListener it keeps the lists, so only controls without a listener are appended.
void ShowADManager::RefreshBtnList_Con() {
  for (SceneObject* o : world().allObjects()) {
    if (world().inLoadedScene(*o)) collect(*o, true);
  }
}

namespace {

// Adds `report` to what a press of the button, or a change of the toggle, calls.
template <class F>
void listen(Button& button, F&& report) {
  button.onClick.addListener(std::forward<F>(report));
}
template <class F>
void listen(Toggle& toggle, F&& report) {
  toggle.onValueChanged.addListener([report = std::forward<F>(report)](bool) { report(); });
}

// The object's control of kind C: appended to `found` unless `onlyNew` and it is hooked already,
// and given the registry's listener (which reports the object's name as it reads at the press)
// unless it carries it.
template <class C>
void collectControl(World& world, SceneObject& object, bool onlyNew, std::vector<Ref<C>>& found,
                    std::unordered_map<const C*, Ref<C>>& hooked) {
  C* control = object.getComponent<C>();
  if (!control) return;
  auto it = hooked.find(control);
  // The map is keyed by address, and a new control can reuse the address of a destroyed one. The
  // stored reference then reads empty, so the newcomer still gets its listener.
  const bool isHooked = it != hooked.end() && it->second;
  if (!onlyNew || !isHooked) found.emplace_back(control);
  if (isHooked) return;
  hooked[control] = Ref<C>(*control);
  listen(*control, [&world, owner = Ref<SceneObject>(object)] {
    if (SceneObject* o = owner.get()) ShowADManager::ClickEvent(world, o->name());
  });
}

}  // namespace

void ShowADManager::collect(SceneObject& object, bool onlyNew) {
  collectControl(world(), object, onlyNew, _allButton, hookedButtons_);
  collectControl(world(), object, onlyNew, _allToggle, hookedToggles_);
}

void ShowADManager::ClickEvent(World& world, const std::string& btn_name) {
  if (!_ADList) return;  // no advertisement button list: a press does nothing

  // Edits come before the checks: pressing with A and O held adds the name to the OPPO list, and
  // the same press then requests ShowOPPO. Adding leaves the name on other lists, so several
  // checks can hit.
  AdAddBtn(world, Key::A, Key::N, ADType::OV都弹广告按钮, btn_name);
  AdAddBtn(world, Key::A, Key::O, ADType::OPPO广告的按钮, btn_name);
  AdAddBtn(world, Key::A, Key::V, ADType::VIVO广告的按钮, btn_name);
  AdAddBtn(world, Key::T, Key::N, ADType::测试原生的按钮, btn_name);
  AdAddBtn(world, Key::T, Key::I, ADType::测试插屏的按钮, btn_name);
  AdAddBtn(world, Key::T, Key::P, ADType::游戏操作的按钮, btn_name);
  AdAddBtn(world, Key::T, Key::V, ADType::激励广告的按钮, btn_name);
  AdAddBtn(world, Key::H, Key::D, ADType::不接广告的按钮, btn_name);
  AdAddBtn(world, Key::T, Key::C, ADType::更新列表的按钮, btn_name);
  // Removal runs last and wins: with H, D and T held, H+D adds the name and T+D takes it off
  // again.
  AdRemoveBtn(world, Key::T, Key::D, btn_name);

  // Checks 1-6 are all made, whatever they find; 7-9 end the press at the first hit.
  checkButton(ADType::OV都弹广告按钮, btn_name, [&world] { QVADManager::ShowOV(world); });
  checkButton(ADType::OPPO广告的按钮, btn_name, [&world] { QVADManager::ShowOPPO(world); });
  checkButton(ADType::VIVO广告的按钮, btn_name, [&world] { QVADManager::ShowVIVO(world); });
  checkButton(ADType::测试原生的按钮, btn_name, [&world] { QVADManager::ShowTestNative(world); });
  checkButton(ADType::测试插屏的按钮, btn_name, [&world] { QVADManager::ShowTestTable(world); });
  checkButton(ADType::更新列表的按钮, btn_name, [&world] { RefreshBtnList(world); });
  // A hit above does not stop the press: a name listed only for OPPO requests ShowOPPO and then
  // ShowADOnAnyWhere too. The two checks after this one request nothing; they only keep a listed
  // button from the catch-all.
  if (checkButton(ADType::游戏操作的按钮, btn_name, [&world] { QVADManager::ShowADOnPlay(world); })) return;
  if (checkButton(ADType::激励广告的按钮, btn_name)) return;
  if (checkButton(ADType::不接广告的按钮, btn_name)) return;
  ShowClickTipe("按钮 \"" + btn_name + "\" 是 点哪都弹的按钮 。");
  QVADManager::ShowADOnAnyWhere(world);
}

bool ShowADManager::checkButton(ADType ad_type, const std::string& btn_name) {
  if (!_ADList || !_ADList->list(ad_type).Contains(btn_name)) return false;
  ShowClickTipe("按钮 \"" + btn_name + "\" 是 " + std::string(enumName(ad_type)) + " 。");
  return true;
}

bool ShowADManager::checkButton(ADType ad_type, const std::string& btn_name, const std::function<void()>& ADMethpd) {
  if (!checkButton(ad_type, btn_name)) return false;
  if (ADMethpd) ADMethpd();
  return true;
}

void ShowADManager::AdAddBtn(World& world, Key key_1, Key key_2, ADType adType, const std::string& btn_name) {
  if (!_ADList) return;
  const Input& input = world.system<Input>();
  if (!input.key(key_1) || !input.key(key_2)) return;
  BtnList& list = _ADList->list(adType);
  if (list.Contains(btn_name)) return;
  ShowClickTipe("按钮\"" + btn_name + "\"更换为 " + std::string(enumName(adType)) + " 。");
  list.Add(btn_name);
}

void ShowADManager::AdRemoveBtn(World& world, Key key_1, Key key_2, const std::string& btn_name) {
  if (!_ADList) return;
  const Input& input = world.system<Input>();
  if (!input.key(key_1) || !input.key(key_2)) return;
  // A name may stand on several lists, so the loop goes on after a hit.
  for (BtnList& list : _ADList->按钮列表) {
    if (!list.Contains(btn_name)) continue;
    ShowClickTipe("按钮\"" + btn_name + "\"从列表 " + std::string(enumName(list.m_adType)) + " 移除。");
    list.Remove(btn_name);
  }
}

void ShowADManager::RefreshBtnList(World& world) {
  world.log().write("更新列表");
  // The one-second delay lets controls created shortly after the press be hooked too; with no live
  // registry only the log line is written.
  if (ShowADManager* registry = _instance.get()) registry->invokeLater("RefreshBtnList_Con", 1.0f);
}

void ShowADManager::ShowClickTipe(const std::string& info) {
  if (clickTipeObserver) clickTipeObserver(info);
}

}  // namespace jr
