/*
 * Lets the host decide whether a button is visible and passes presses on to it. Enabling runs
 * onEnable, request and the four-argument ShowAD; the host's reply comes back by method name into
 * answer, which may hide the object. The two kinds share this code and differ only in the constant
 * name table each constructor hands to the base.
 */
#include "panels/service_button.h"

#include "engine/codec.h"
#include "engine/host_bridge.h"
#include "engine/registry.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace jr {

namespace {

// objectName, request, answer, press, label, readyLine, renamedLine, labelLine.
const ServiceButtonNames kMoreGame{"QV_MoreGameManager", "SetMoreGame", "setMoreGame", "MoreGame", "更多精彩",
                                   "更多精彩检测器已就绪", "更多精彩管理器名字已重置", "更多精彩按钮文案已重置为“更多精彩”"};
const ServiceButtonNames kPolicy{"QV_PolicyManager", "SetPolicy", "setPolicy", "Policy", "隐私政策",
                                 "隐私政策检测器已就绪", "隐私政策管理器名字已重置", "隐私政策按钮文案已重置为“隐私政策”"};

// A service button kind's registration: TestValue, and the answer and press operations under the
// kind's own method names.
template <class T>
void reflectServiceButton(KindBuilder<T>& k, const ServiceButtonNames& names) {
  // The shared members are registered on the concrete kind T, so both kinds expose the same
  // functions under different method names, such as "setMoreGame" and "setPolicy" for answer.
  k.field("TestValue", &ServiceButton::TestValue);
  k.method(names.answer, &ServiceButton::answer);
  k.method(names.press, &ServiceButton::press);
}

}  // namespace

// The base keeps a reference to the table, not a copy, so the table must outlive the button; a
// namespace-scope constant does.
MoreGameManager::MoreGameManager() : ServiceButton(kMoreGame) {}
void MoreGameManager::reflect(KindBuilder<MoreGameManager>& k) { reflectServiceButton(k, kMoreGame); }

PolicyManager::PolicyManager() : ServiceButton(kPolicy) {}
void PolicyManager::reflect(KindBuilder<PolicyManager>& k) { reflectServiceButton(k, kPolicy); }

// Sends the current name, not names_.objectName, so the reply is addressed to the object as it is
// called now. An object hidden by "-1" asks again when it is next enabled.
void ServiceButton::onEnable() { request(object().name(), names_.answer, TestValue); }

void ServiceButton::request(const std::string& name, const std::string& setMethod, const std::string& testValue) {
  ShowAD(names_.request, name, setMethod, testValue);
}

void ServiceButton::answer(const std::string& value) {
  // Compares text, not a number: "-1" hides the object, while "-1.0" or an empty string leaves it
  // as it is.
  if (value != "-1") return;
  log().write("隐藏" + object().name());
  object().setActive(false);
}

void ServiceButton::press() { ShowAD(names_.press); }

void ServiceButton::ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
                           const std::string& Value) {
  if (!callHost(world().host(), ADName, {GameObjectName, Method, Value})) {
    log().write("接口：" + ADName + "(String GameObjectName,String Method,String CallbackValue)没有实现");
  }
}

void ServiceButton::ShowAD(const std::string& ADName) {
  if (!callHost(world().host(), ADName)) log().write("接口：" + ADName + "()没有实现");
}

void ServiceButton::onPointerDown(const PointerEvent&) { press(); }

void ServiceButton::Reset() {
  log().write(names_.readyLine);
  if (object().name() != names_.objectName) {
    log().write(names_.renamedLine);
    object().setName(names_.objectName);
  }
  if (Text* label = object().getComponentInChildren<Text>(true)) {
    log().write(names_.labelLine);
    label->setText(names_.label);
  }
}

}  // namespace jr
