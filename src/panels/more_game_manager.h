#pragma once
// The more-games button "QV_MoreGameManager" (label "更多精彩"). Each time it is enabled it asks
// the host ("SetMoreGame" with its object name, "setMoreGame" and TestValue) whether to show; the
// answer "-1" (host message "setMoreGame") hides it. Pressing it (pointer down, not release) asks
// the host for "MoreGame".

#include <string>

#include "engine/component.h"

namespace jr {

class MoreGameManager : public Component {
 public:
  /// The callback value sent to the host with the request (default "1").
  std::string TestValue = "1";

  /// Each enabling: SetMoreGame(object name, "setMoreGame", TestValue).
  void onEnable() override;
  /// The request: ShowAD("SetMoreGame", MoreGameManagerName, SetMethod, testValue).
  void SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod, const std::string& testValue);
  /// Calls the host method with the three strings; on failure logs "接口：" + ADName +
  /// "(String GameObjectName,String Method,String CallbackValue)没有实现".
  void ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method, const std::string& Value);
  /// Calls the host method without arguments; on failure logs "接口：" + ADName + "()没有实现".
  void ShowAD(const std::string& ADName);
  /// The host's answer: "-1" logs "隐藏" + the object's name and deactivates it; others do nothing.
  void setMoreGame(const std::string& value);
  /// ShowAD("MoreGame").
  void MoreGame();
  /// A press on the object calls MoreGame at once.
  void onPointerDown(const PointerEvent&) override;

  /// Attach-time set-up: logs "更多精彩检测器已就绪", fixes the object's name (logging the reset) and
  /// sets the first text beneath the object to "更多精彩" (logging that too).
  void Reset() override;

  static void reflect(KindBuilder<MoreGameManager>& k);
};

}  // namespace jr
