#pragma once
// The privacy-policy button "QV_PolicyManager" (label "隐私政策"). Each time it is enabled it asks
// the host ("SetPolicy" with its object name, "setPolicy" and TestValue) whether to show; the
// answer "-1" (host message "setPolicy") hides it. Pressing it (pointer down, not release) asks
// the host for "Policy".

#include <string>

#include "engine/component.h"

namespace jr {

class PolicyManager : public Component {
 public:
  /// The callback value sent to the host with the request (default "1").
  std::string TestValue = "1";

  /// Each enabling: SetPolicy(object name, "setPolicy", TestValue).
  void onEnable() override;
  /// The request: ShowAD("SetPolicy", PolicyManagerName, SetMethod, testValue).
  void SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod, const std::string& testValue);
  /// Calls the host method with the three strings; on failure logs "接口：" + ADName +
  /// "(String GameObjectName,String Method,String CallbackValue)没有实现".
  void ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method, const std::string& Value);
  /// Calls the host method without arguments; on failure logs "接口：" + ADName + "()没有实现".
  void ShowAD(const std::string& ADName);
  /// The host's answer: "-1" logs "隐藏" + the object's name and deactivates it; others do nothing.
  void setPolicy(const std::string& value);
  /// ShowAD("Policy").
  void Policy();
  /// A press on the object calls Policy at once.
  void onPointerDown(const PointerEvent&) override;

  /// Attach-time set-up: logs "隐私政策检测器已就绪", fixes the object's name (logging the reset) and
  /// sets the first text beneath the object to "隐私政策" (logging that too).
  void Reset() override;

  static void reflect(KindBuilder<PolicyManager>& k);
};

}  // namespace jr
