/*
 * Shows or hides a button on the host's word and reports its presses to the host. On enabling,
 * onEnable sends the object's name, "setPolicy" and TestValue, and the host's reply arrives in
 * setPolicy. Presses go through Policy to the ShowAD overload without arguments, independent of
 * that reply.
 */
#include "panels/policy_manager.h"

#include "engine/host_bridge.h"
#include "engine/registry.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace jr {

void PolicyManager::reflect(KindBuilder<PolicyManager>& k) {
  k.field("TestValue", &PolicyManager::TestValue);
  // The host addresses its reply by the string sent from onEnable, so the two names must change
  // together.
  k.method("setPolicy", &PolicyManager::setPolicy);
  k.method("Policy", &PolicyManager::Policy);
}

void PolicyManager::onEnable() { SetPolicy(object().name(), "setPolicy", TestValue); }

void PolicyManager::SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod,
                                  const std::string& testValue) {
  ShowAD("SetPolicy", PolicyManagerName, SetMethod, testValue);
}

void PolicyManager::ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
                             const std::string& Value) {
  // Failure leaves only a log line; the button keeps its current state because setPolicy is the
  // one place that hides it.
  if (!callHost(world().host(), ADName, {GameObjectName, Method, Value})) {
    log().write("接口：" + ADName + "(String GameObjectName,String Method,String CallbackValue)没有实现");
  }
}

void PolicyManager::ShowAD(const std::string& ADName) {
  if (!callHost(world().host(), ADName)) log().write("接口：" + ADName + "()没有实现");
}

void PolicyManager::setPolicy(const std::string& value) {
  // Values other than "-1" change nothing, so an object hidden earlier must be activated elsewhere
  // before it can ask again.
  if (value != "-1") return;
  log().write("隐藏" + object().name());
  object().setActive(false);
}

void PolicyManager::Policy() { ShowAD("Policy"); }

void PolicyManager::onPointerDown(const PointerEvent&) { Policy(); }

void PolicyManager::Reset() {
  log().write("隐私政策检测器已就绪");
  if (object().name() != "QV_PolicyManager") {
    log().write("隐私政策管理器名字已重置");
    object().setName("QV_PolicyManager");
  }
  if (Text* label = object().getComponentInChildren<Text>(true)) {
    log().write("隐私政策按钮文案已重置为“隐私政策”");
    label->setText("隐私政策");
  }
}

}  // namespace jr
