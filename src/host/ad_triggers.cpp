/*
 * Turns presses and enabling into host calls: ClickAD counts presses, then sends the call named by
 * its category, and ShowADOnFinish asks through QVADManager.
 */
#include "host/ad_triggers.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "host/host_call.h"
#include "host/qv_ad_manager.h"

namespace jr {

void ClickAD::reflect(KindBuilder<ClickAD>& k) {
  k.field("_adtype", &ClickAD::_adtype);
  k.field("弹出广告的点击次数", &ClickAD::弹出广告的点击次数);
  k.method("ShowAD", &ClickAD::ShowAD);
}

void ClickAD::onPointerDown(const PointerEvent&) {
  ++ClickTime;
  // With a threshold of 2, presses one and two only count; the third makes 3 > 2 and asks.
  if (ClickTime > 弹出广告的点击次数) {
    ClickTime = 0;
    ShowAD();
  }
}

void ClickAD::ShowAD() { sendHostCall(world(), std::string(enumName(_adtype))); }

void OV_ClickAD::onPointerDown(const PointerEvent&) {}

void OV_ClickAD::ShowAD(World& world, const std::string& ADName) {
  if (!sendHostCall(world, ADName)) world.log().write("接口：" + ADName + "没有实现。");
}

void ShowADOnFinish::onEnable() { QVADManager::ShowADOnFinish(world()); }

}  // namespace jr
