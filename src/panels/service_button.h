#pragma once
// A host-configured service button. Each time it is enabled it asks the host whether to show:
// its request method with its object name, its answer method and TestValue; the host answers
// through the answer method, and "-1" hides the object. A press (pointer down, not release) calls
// its press method on the host. The more-games and the privacy-policy buttons are the two kinds:
// they differ only in the names and texts of ServiceButtonNames.

#include <string>

#include "engine/component.h"

namespace jr {

/// What tells one service button from another.
struct ServiceButtonNames {
  const char* objectName;   ///< the fixed object name the host's answers reach
  const char* request;      ///< host method asked on every enabling ("SetMoreGame", "SetPolicy")
  const char* answer;       ///< the answer method named in the request and registered under it
  const char* press;        ///< host method called by a press, and the method registered under it
  const char* label;        ///< text the attach-time set-up puts on the button
  const char* readyLine;    ///< the attach-time set-up's first log line
  const char* renamedLine;  ///< its line when it fixes the object's name
  const char* labelLine;    ///< its line when it sets the label
};

class ServiceButton : public Component {
 public:
  /// The callback value sent to the host with the request (default "1"; designers change it per
  /// object).
  std::string TestValue = "1";

  /// The request operation (SetMoreGame, SetPolicy): ShowAD(request method, name, setMethod,
  /// testValue).
  void request(const std::string& name, const std::string& setMethod, const std::string& testValue);
  /// The answer operation (setMoreGame, setPolicy; reached by the host message of that name):
  /// "-1" hides the object, with a log line; any other value does nothing.
  void answer(const std::string& value);
  /// The press operation (MoreGame, Policy): ShowAD(press method).
  void press();
  /// Calls the host method `ADName` with the three strings; a failure is logged with the method
  /// and its signature, and play goes on.
  void ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
              const std::string& Value);
  /// Calls the host method `ADName` without arguments; a failure is logged likewise.
  void ShowAD(const std::string& ADName);

  /// Each enabling: the request, with the object's current name.
  void onEnable() override;
  /// A press calls the press operation at once.
  void onPointerDown(const PointerEvent&) override;
  /// Attach-time set-up: gives the object its fixed name and the first text beneath it the label,
  /// logging each change.
  void Reset() override;

 protected:
  explicit ServiceButton(const ServiceButtonNames& names) : names_(names) {}

 private:
  const ServiceButtonNames& names_;
};

/// The more-games button "QV_MoreGameManager" (label "更多精彩"): asks "SetMoreGame", answered
/// through "setMoreGame"; a press asks "MoreGame".
class MoreGameManager : public ServiceButton {
 public:
  MoreGameManager();
  static void reflect(KindBuilder<MoreGameManager>& k);
};

/// The privacy-policy button "QV_PolicyManager" (label "隐私政策"): asks "SetPolicy", answered
/// through "setPolicy"; a press asks "Policy".
class PolicyManager : public ServiceButton {
 public:
  PolicyManager();
  static void reflect(KindBuilder<PolicyManager>& k);
};

}  // namespace jr
