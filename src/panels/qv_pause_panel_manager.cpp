/*
 * Takes a tip from the request through confirmation to the pause and the optional method call
 * after it. A ShowTip overload fills the tip panel, onOk swaps it for the pause panel, and
 * onContinue hides that, restores m_TimeScale and schedules CallBack when a record is kept. The
 * record sits in static members, so it is shared by the whole process: callbackPending decides
 * whether a plain tip may show, callbackRecorded whether CallBack has work. The panels must exist
 * before onStart, which wires their buttons to onOk and onContinue.
 */
#include "panels/qv_pause_panel_manager.h"

#include "engine/host_bridge.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image_codec.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "panels/qv_pause_panel_controller.h"

namespace jr {

Ref<QV_PausePanelManager> QV_PausePanelManager::instance;
Ref<SceneObject> QV_PausePanelManager::GameObjectName;
std::string QV_PausePanelManager::preGameObjectName;
std::string QV_PausePanelManager::MethodName;
std::string QV_PausePanelManager::CallBackValue;

namespace {
// The first object active in the hierarchy whose name is exactly `name` (a name may hold '/').
SceneObject* findActiveNamed(World& world, const std::string& name) {
  for (SceneObject* o : world.allObjects()) {
    // With two active objects of the same name, the earlier one in allObjects order wins. An
    // object under an inactive parent is passed over, which CallBack then reports as a failure.
    if (o->activeInHierarchy() && o->name() == name) return o;
  }
  return nullptr;
}

// A new UI child of `parent` named `name`, with a layout rectangle and local scale 1.
SceneObject& createUiChild(World& world, const std::string& name, SceneObject& parent) {
  SceneObject& o = world.createObject(name, &parent.transform());
  o.addRect();
  o.transform().setLocalScale(Vector3::one());
  return o;
}
}  // namespace

void QV_PausePanelManager::reflect(KindBuilder<QV_PausePanelManager>& k) {
  k.field("健康提示", &QV_PausePanelManager::健康提示);
  k.field("宣传图", &QV_PausePanelManager::宣传图);
  k.field("定时提示", &QV_PausePanelManager::定时提示);
  k.field("TipDelay", &QV_PausePanelManager::TipDelay);
  k.field("跨场景展示", &QV_PausePanelManager::跨场景展示);
  k.field("TipPanel", &QV_PausePanelManager::TipPanel);
  k.field("TipPanelText", &QV_PausePanelManager::TipPanelText);
  k.field("PausePanel", &QV_PausePanelManager::PausePanel);
  k.field("m_TimeScale", &QV_PausePanelManager::m_TimeScale);
  // The cast picks one overload, as the bare name would be ambiguous. Only the forms with no
  // argument and with one string are registered; the countdown and callback forms are not.
  k.method("ShowTip", static_cast<void (QV_PausePanelManager::*)()>(&QV_PausePanelManager::ShowTip));
  k.method("ShowTip", static_cast<void (QV_PausePanelManager::*)(const std::string&)>(&QV_PausePanelManager::ShowTip));
  k.method("CallBack", &QV_PausePanelManager::CallBack);
  k.method("ShowOV", &QV_PausePanelManager::ShowOV);
}

void QV_PausePanelManager::resetStatics() {
  instance = nullptr;
  GameObjectName = nullptr;
  preGameObjectName.clear();
  MethodName.clear();
  CallBackValue.clear();
}

// A destroyed target compares equal to none: its record no longer holds later tips back.
bool QV_PausePanelManager::callbackPending() { return static_cast<bool>(GameObjectName); }

// A destroyed target no longer makes the Ref true, but the Ref still counts as expired. onContinue
// and CallBack use this wider test so that such a record is still reported and cleared, while the
// tip methods use callbackPending and are not held back by it.
bool QV_PausePanelManager::callbackRecorded() { return callbackPending() || GameObjectName.expired(); }

// ---------------------------------------------------------------------------------------------
// Building the panels

SceneObject& QV_PausePanelManager::CreatePanel(const std::string& PanelName) {
  SceneObject& panel = createUiChild(world(), PanelName, object());
  panel.addComponent<Image>();
  LayoutRect& rect = *panel.rect();
  rect.anchoredPosition = {0, 0};
  setSizeWithCurrentAnchors(rect, RectAxis::Vertical, 600);
  setSizeWithCurrentAnchors(rect, RectAxis::Horizontal, 800);
  return panel;
}

Text& QV_PausePanelManager::CreateText(SceneObject& Panel) {
  SceneObject& o = createUiChild(world(), "Text", Panel);
  Text& text = *o.addComponent<Text>();
  text.fontSize = 45;
  text.color = Color::black();
  text.alignment = TextAnchor::MiddleCenter;
  LayoutRect& rect = *o.rect();
  rect.anchoredPosition = {0, 0};
  // Measured at this moment, so the parent needs its size first: CreateButton sets the button to
  // 225 x 75 before it asks for the label.
  const Vector2 panelSize = world().system<Ui>().sizeOf(*Panel.rect());
  setSizeWithCurrentAnchors(rect, RectAxis::Vertical, panelSize.y);
  setSizeWithCurrentAnchors(rect, RectAxis::Horizontal, panelSize.x);
  return text;
}

Button& QV_PausePanelManager::CreateButton(SceneObject& Panel, const std::string& BtnText) {
  SceneObject& o = createUiChild(world(), "Button", Panel);
  o.addComponent<Image>();
  Button& button = *o.addComponent<Button>();
  LayoutRect& rect = *o.rect();
  rect.anchoredPosition = {0, 0};
  // On a panel 600 high the button spans 63 to 138 above the bottom edge.
  rect.setInsetAndSizeFromParentEdge(RectEdge::Bottom, 63, 75);
  setSizeWithCurrentAnchors(rect, RectAxis::Horizontal, 225);
  CreateText(o).setText(BtnText);
  return button;
}

// Can run again on an object already set up: the canvas and scaler are looked up before being
// added, and a filled panel field keeps its panel. Sort order, scale mode and reference resolution
// are written each time, so manual changes to them are lost.
void QV_PausePanelManager::Reset() {
  if (object().name() != "QV_PausePanelManager") object().setName("QV_PausePanelManager");
  object().addRect();
  Canvas* canvas = object().getComponent<Canvas>();
  if (!canvas) canvas = object().addComponent<Canvas>();
  canvas->sortOrder = 32767;
  CanvasScaler* scaler = object().getComponent<CanvasScaler>();
  if (!scaler) scaler = object().addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};

  if (!TipPanel) {
    SceneObject& panel = CreatePanel("TipPanel");
    TipPanel = &panel;
    if (!TipPanelText) {
      Text& text = CreateText(panel);
      TipPanelText = &text;
      text.verticalOverflow = VerticalWrap::Overflow;
      text.horizontalOverflow = HorizontalWrap::Wrap;
      // Replaces the full-panel size from CreateText. Measured from the panel's centre, the text
      // now spans -100 to 200, clear of the button, whose top is at 138 - 300 = -162.
      LayoutRect& rect = *text.object().rect();
      rect.anchoredPosition = {0, 50};
      setSizeWithCurrentAnchors(rect, RectAxis::Vertical, 300);
      setSizeWithCurrentAnchors(rect, RectAxis::Horizontal, 600);
      text.setText("记得修改一下这个的尺寸");
    }
    CreateButton(panel, "好的");
  }

  if (!PausePanel) {
    SceneObject& panel = CreatePanel("PausePanel");
    Button& button = CreateButton(panel, "继续游戏");
    // This call renames the panel from "PausePanel" to QV_PausePanelController::PanelName, the
    // name onStart searches for when the field is empty.
    panel.addComponent<QV_PausePanelController>()->Reset();
    const Vector2 size = world().system<Ui>().sizeOf(*object().rect());
    setSizeWithCurrentAnchors(*panel.rect(), RectAxis::Vertical, size.y);
    setSizeWithCurrentAnchors(*panel.rect(), RectAxis::Horizontal, size.x);
    button.object().rect()->anchoredPosition = {0, 350};
    // Left active, the panel would run the controller's onEnable and stop game time as the scene
    // starts.
    panel.setActive(false);
    PausePanel = &panel;
  }
  world().system<Ui>().update();  // transforms agree with the rectangles when the scene is saved
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void QV_PausePanelManager::onCreate() {
  // The first instance wins. A later copy returns before it touches instance, and onDestroy clears
  // instance only for its owner, so removing the copy leaves the first one registered.
  if (instance) {
    world().destroy(object());
    return;
  }
  instance = this;
  if (跨场景展示) world().keepAcrossLoads(object());
}

void QV_PausePanelManager::onStart() {
  // The listeners capture a Ref instead of this, so a click after the manager is destroyed finds
  // null and does nothing.
  Ref<QV_PausePanelManager> self(this);
  if (Button* ok = tipButton()) {
    ok->onClick.addListener([self] {
      if (QV_PausePanelManager* m = self.get()) m->onOk();
    });
  } else {
    log().write("QV_PausePanelManager：TipPanel 下没有按钮，“好的”无法使用");
  }
  if (!PausePanel) {
    if (Transform* t = transform().find(QV_PausePanelController::PanelName)) PausePanel = &t->object();
  }
  if (Button* resume = PausePanel->getComponentInChildren<Button>(true)) {
    resume->onClick.addListener([self] {
      if (QV_PausePanelManager* m = self.get()) m->onContinue();
    });
  } else {
    log().write("QV_PausePanelManager：PausePanel 下没有按钮，“继续游戏”无法使用");
  }
  TipPanel->setActive(false);
  PausePanel->setActive(false);
  // With TipDelay 30 the first reminder comes after 45 seconds; ShowTip() then repeats by
  // TipDelay, giving 75, 105 and so on.
  if (定时提示) invokeLater("ShowTip", static_cast<float>(TipDelay) * 1.5f);
}

void QV_PausePanelManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

Button* QV_PausePanelManager::tipButton() const { return TipPanel->getComponentInChildren<Button>(true); }

// ---------------------------------------------------------------------------------------------
// Tips

void QV_PausePanelManager::showOnTipPanel(const std::string& text) {
  TipPanelText->setText(text);
  TipPanel->setActive(true);
}

void QV_PausePanelManager::ShowTip() {
  // Taken at the request because the pause panel sets the scale to 0 when it opens, and onContinue
  // needs the value from before that.
  m_TimeScale = world().time().timeScale();
  if (!callbackPending()) showOnTipPanel(健康提示);
  // Scheduled even when a callback kept the reminder off the panel, so reminders resume by
  // themselves once the record is gone.
  invokeLater("ShowTip", static_cast<float>(TipDelay));
}

void QV_PausePanelManager::ShowTip(const std::string& info) {
  m_TimeScale = world().time().timeScale();
  showInfo(info);
}

void QV_PausePanelManager::ShowTip(const std::string& info, int Delay) {
  m_TimeScale = world().time().timeScale();
  startRoutine(TipBtnDelay(Delay, tipButton()));  // the countdown runs even when the tip stays hidden
  showInfo(info);
}

void QV_PausePanelManager::showInfo(const std::string& info) {
  log().write(preGameObjectName);
  if (!callbackPending()) showOnTipPanel(info);
}

void QV_PausePanelManager::ShowTip(SceneObject& _gameobject, const std::string& _method, const std::string& _value,
                                   const std::string& info) {
  // A copy, because the object is renamed below. For an object "Shop", preGameObjectName keeps
  // "Shop" and the object becomes "Shop_PZQV", the name CallBack puts together again to find it.
  const std::string name = _gameobject.name();
  log().write(name + "(" + name + QV_TYPE + ")的 " + _method + " 方法调用了弹窗.\n值为：" + _value + " ,提示信息为： " + info);
  preGameObjectName = name;
  GameObjectName = &_gameobject;
  _gameobject.setName(name + QV_TYPE);
  MethodName = _method;
  CallBackValue = _value;
  // Shown directly rather than through showInfo, whose callbackPending test would fail on the
  // record just written.
  showOnTipPanel(info);
}

void QV_PausePanelManager::CallBack() {
  world().time().setTimeScale(m_TimeScale);
  log().write("CallBack");
  if (!callbackRecorded()) return;
  const std::string marked = preGameObjectName + QV_TYPE;
  // The search goes by the suffixed name, so it has to come before the rename below.
  SceneObject* target = findActiveNamed(world(), marked);
  if (target) world().sendMessage(*target, MethodName, Value{CallBackValue});
  // Goes through the Ref, not target, so an inactive object that the search passed over also gets
  // its name back. A destroyed one yields null and is skipped.
  if (SceneObject* held = GameObjectName.get()) held->setName(preGameObjectName);
  if (target) {
    log().write("CallBack：" + MethodName + CallBackValue + preGameObjectName);
  } else {
    log().write("CallBack 失败：没有找到激活的对象“" + marked + "”，" + MethodName + " 没有调用（值为：" + CallBackValue +
                "），回调记录已清除");
  }
  // Cleared last, since the log lines above still read these values. From here plain tips reach
  // the panel again.
  GameObjectName = nullptr;
  MethodName.clear();
  CallBackValue.clear();
  preGameObjectName.clear();
}

// With DelayTime 3 and the label "好的" the player sees "好的(3)", "好的(2)", "好的(1)", then "好的". A
// DelayTime of 0 or less skips the loop and leaves the button usable at once. Without a label the
// lock lasts just as long, only unseen.
Routine QV_PausePanelManager::TipBtnDelay(int DelayTime, Ref<Button> btn) {
  if (!btn) co_return;
  const Ref<Text> label = btn->object().getComponentInChildren<Text>(true);
  const std::string base = label ? label->text() : std::string();
  btn->setInteractable(false);
  for (int i = DelayTime; i > 0; --i) {
    if (label) label->setText(base + "(" + std::to_string(i) + ")");
    co_await waitRealSeconds(1);
    // The button may have been destroyed during the wait, so the Ref is tested again before it is
    // used.
    if (!btn) co_return;
  }
  if (label) label->setText(base);
  btn->setInteractable(true);
}

// ---------------------------------------------------------------------------------------------
// The player's path through the panels

void QV_PausePanelManager::onOk() {
  TipPanel->setActive(false);
  // Set before the panel is activated, so the new picture is there from the start. With no
  // pictures RandomImage returns an empty sprite, which replaces the previous picture.
  if (Image* picture = PausePanel->getComponent<Image>()) picture->sprite = RandomImage();
  // Activation runs the controller's onEnable, which stops game time and locks the continue
  // button.
  PausePanel->setActive(true);
  ShowOV();
}

void QV_PausePanelManager::onContinue() {
  // The delay counts in game time, so it cannot run out until the scale set below lets time move
  // again.
  if (callbackRecorded()) invokeLater("CallBack", 0.1f);
  PausePanel->setActive(false);
  // Must follow the hiding: the controller's onDisable writes its own PauseTimeScale, and in this
  // order the scale recorded with the tip has the last word.
  world().time().setTimeScale(m_TimeScale);
}

// ---------------------------------------------------------------------------------------------
// Advertisements

void QV_PausePanelManager::ShowOV() {
  ShowAD("ShowOPPO");
  ShowAD("ShowVIVO");
}

void QV_PausePanelManager::ShowAD(const std::string& ADName) { callHost(world().host(), ADName); }

Sprite QV_PausePanelManager::RandomImage() {
  // Leaves before the draw, as an empty list has no index to pick.
  if (宣传图.empty()) return {};
  return 宣传图[static_cast<size_t>(world().random().range(0, static_cast<int>(宣传图.size())))];
}

}  // namespace jr
