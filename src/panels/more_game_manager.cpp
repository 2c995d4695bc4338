/*
 * Drives a button whose visibility the host decides and whose press is passed back to the host.
 * Enabling sends the object's name, "setMoreGame" and TestValue through the three-string ShowAD;
 * the answer comes back later through setMoreGame. A press takes the separate path onPointerDown,
 * MoreGame, then the ShowAD without arguments.
 */
#include "panels/more_game_manager.h"

#include "engine/host_bridge.h"
#include "engine/registry.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace jr {

void MoreGameManager::reflect(KindBuilder<MoreGameManager>& k) {
  k.field("TestValue", &MoreGameManager::TestValue);
  // This name must stay equal to the string onEnable sends, since the host uses that string to
  // address its answer.
  k.method("setMoreGame", &MoreGameManager::setMoreGame);
  k.method("MoreGame", &MoreGameManager::MoreGame);
}

void MoreGameManager::onEnable() { SetMoreGame(object().name(), "setMoreGame", TestValue); }

void MoreGameManager::SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod,
                                  const std::string& testValue) {
  ShowAD("SetMoreGame", MoreGameManagerName, SetMethod, testValue);
}

void MoreGameManager::ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
                             const std::string& Value) {
  // A failed call is only logged, so the button stays visible when the host gives no answer.
  if (!callHost(world().host(), ADName, {GameObjectName, Method, Value})) {
    log().write("接口：" + ADName + "(String GameObjectName,String Method,String CallbackValue)没有实现");
  }
}

void MoreGameManager::ShowAD(const std::string& ADName) {
  if (!callHost(world().host(), ADName)) log().write("接口：" + ADName + "()没有实现");
}

void MoreGameManager::setMoreGame(const std::string& value) {
  // Hiding is the only effect: "1" leaves an active button as it is and does not reactivate a
  // hidden one.
  if (value != "-1") return;
  log().write("隐藏" + object().name());
  object().setActive(false);
}

void MoreGameManager::MoreGame() { ShowAD("MoreGame"); }

void MoreGameManager::onPointerDown(const PointerEvent&) { MoreGame(); }

void MoreGameManager::Reset() {
  log().write("更多精彩检测器已就绪");
  if (object().name() != "QV_MoreGameManager") {
    log().write("更多精彩管理器名字已重置");
    object().setName("QV_MoreGameManager");
  }
  if (Text* label = object().getComponentInChildren<Text>(true)) {
    log().write("更多精彩按钮文案已重置为“更多精彩”");
    label->setText("更多精彩");
  }
}

}  // namespace jr
