#pragma once
// The customer-service e-mail label "QV_EmailManager". Each time it is enabled it asks the host
// ("SetEmail" with its object name, "setEmail" and TestValue) for the mailbox to show; the host
// answers with the host message "setEmail": "-1" hides the label, any other value becomes the
// label "客服邮箱：" + value + MailDomainSuffix. The label does not react to presses.

#include <string>

#include "engine/component.h"
#include "engine/ui/text.h"

namespace jr {

class EmailManager : public Component {
 public:
  /// The label (set by the attach-time set-up to the first text beneath the object).
  Ref<Text> EmailNum;
  /// The callback value sent to the host with the request (default "1234567890").
  std::string TestValue = "1234567890";
  /// The at sign and mail domain put after the mailbox number (default "@jumprun.com"; set per
  /// scene).
  std::string MailDomainSuffix = "@jumprun.com";

  /// Each enabling: SetEmail(object name, "setEmail", TestValue), then switches off a button
  /// component on the same object, if any.
  void onEnable() override;
  /// The request: ShowAD("SetEmail", EmailManagerName, SetMethod, testValue).
  void SetEmail(const std::string& EmailManagerName, const std::string& SetMethod, const std::string& testValue);
  /// Calls the host method `ADName` with the three strings; on failure logs "接口：" + ADName +
  /// "()没有实现" and carries on.
  void ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method, const std::string& Value);
  /// The host's answer: "-1" logs "隐藏" + the object's name and deactivates the object; any other
  /// value puts LabelText(value) on EmailNum.
  void setEmail(const std::string& value);
  /// "客服邮箱：" + value + MailDomainSuffix.
  std::string LabelText(const std::string& value) const;

  /// Attach-time set-up: logs "邮箱检测器已就绪", fixes the object's name (logging
  /// "邮箱管理器名字已重置"), places the rectangle 5 units in from its parent's top-left corner and,
  /// when EmailNum is empty, styles the first text beneath the object as the label (grey, bold,
  /// upper left, overflowing, size 20, white outline).
  void Reset() override;

  static void reflect(KindBuilder<EmailManager>& k);
};

}  // namespace jr
