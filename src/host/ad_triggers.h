#pragma once
// Small components that ask the host for advertisements by themselves, independently of the
// button registry and of each other:
// - ClickAD asks for one named advertisement after a set number of presses on its own element;
// - OV_ClickAD accepts presses and ignores them, and carries a static zero-argument host call;
// - ShowADOnFinish asks for the finish advertisement each time it is enabled.
// (ShowADOnPlay and ShowADOnAnyWhere, which hook every control, are in ad_scan_triggers.h.)

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace jr {

class World;

/// The advertisements a ClickAD can ask for (stored as a 32-bit integer). The member's name is
/// the host method called: note ShowTestTable calls "ShowTestTable" (QVADManager::ShowTestTable
/// calls "ShowTestChaPing") and ShowOV is the single call "ShowOV" (QVADManager::ShowOV makes two).
enum class ADClass : std::int32_t {
  ShowTestNative = 0,
  ShowTestTable = 1,
  ShowADOnPlay = 2,
  ShowADOnAnyWhere = 3,
  ShowOPPO = 4,
  ShowVIVO = 5,
  ShowOV = 6,
};

template <>
struct EnumNames<ADClass> {
  static constexpr std::array<std::string_view, 7> names{"ShowTestNative", "ShowTestTable", "ShowADOnPlay", "ShowADOnAnyWhere",
                                                         "ShowOPPO",       "ShowVIVO",      "ShowOV"};
};

/// Asks for `_adtype` on every (threshold + 1)-th pointer press on its own object's UI element
/// (every press for a threshold of 0 or less). Host failures are swallowed without a log line.
class ClickAD : public Component {
 public:
  ADClass _adtype = ADClass::ShowADOnAnyWhere;  ///< the advertisement asked for (designer-set)
  int 弹出广告的点击次数 = 0;                    ///< presses before an advertisement pops up (designer-set), default 0
  int ClickTime = 0;  ///< presses counted since the last request; not stored, 0 whenever the component is created

  /// The UI's pointer press on this object: counts it, and on passing the threshold resets the
  /// count to 0 and makes the request.
  void onPointerDown(const PointerEvent& event) override;
  /// The host call named after `_adtype`, without arguments; every failure silently swallowed.
  void ShowAD();

  static void reflect(KindBuilder<ClickAD>& k);
};

/// Receives pointer presses on its object and does nothing with them.
class OV_ClickAD : public Component {
 public:
  void onPointerDown(const PointerEvent& event) override;
  /// A host call named `ADName` without arguments; on failure logs "接口：" + ADName + "没有实现。".
  /// No caller in the game.
  static void ShowAD(World& world, const std::string& ADName);
};

/// Asks for "ShowADOnFinish" (QVADManager::ShowADOnFinish) every time it becomes enabled, also
/// when its scene loads with it enabled.
class ShowADOnFinish : public Component {
 public:
  void onEnable() override;
};

}  // namespace jr
