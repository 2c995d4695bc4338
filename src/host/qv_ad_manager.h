#pragma once
// QVADManager: the game's doorway to the host activity for advertisements and channel services.
//
// Every request is static (any code asks for an advertisement at a named moment without holding a
// reference) and works whether or not a QVADManager exists. Each request is exactly one host call
// (see host_call.h) whose method name is the request's name — except ShowTestTable, which calls
// "ShowTestChaPing", and the composite ShowOV. A failed call writes one line
// "接口：" + method + the overload's suffix ("()没有实现", "(String GameObjectName)没有实现",
// "(String GameObjectName,String Method)没有实现",
// "(String GameObjectName,String Method,String CallbackValue)没有实现") and is swallowed: the
// caller never learns whether the host showed anything.
//
// The component itself lives on the object "QV_ADManager", beside the button registry
// ShowADManager, which keeps that object across scene loads. All of this runs on the main thread
// and blocks it while the host method runs.

#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "host/ad_list.h"

namespace jr {

class World;

class QVADManager : public Component {
 public:
  /// The first manager created; empty before, and reads empty once its object was destroyed.
  static Ref<QVADManager> _instance;
  /// The advertisement button list as loaded by the first manager (nothing here reads it; the
  /// registry keeps its own copy and reports a refused file).
  static std::optional<ADList> _ADList;
  /// Clears the statics (tests).
  static void resetStatics();

  /// A second manager (a later scene's "QV_ADManager") removes its object at the end of the
  /// frame; the first becomes _instance and loads _ADList. It does not keep its object across
  /// loads itself (the registry does).
  void onCreate() override;
  /// Attach-time set-up: logs "广告管理器已就绪" and adds a ShowADManager (running its set-up,
  /// which names the object "QV_ADManager") when the object has none.
  void Reset() override;

  // Generic requests: the host method `ADName` with the strings that follow, in this order.
  static void ShowAD(World& world, const std::string& ADName);
  static void ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName);
  static void ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName, const std::string& Method);
  static void ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
                     const std::string& Value);

  // Named requests, each ShowAD(world, name).
  static void ShowADOnStart(World& world);     ///< start-game button
  static void ShowADOnFinish(World& world);    ///< player death; ShowADOnFinish component
  static void ShowADOnPause(World& world);     ///< pause
  static void ShowADOnBack(World& world);      ///< every press of the jump button
  static void ShowADOnPlay(World& world);      ///< game-operation buttons
  static void ShowADOnAnyWhere(World& world);  ///< every other button and toggle; level success
  static void ShowADOnSetting(World& world);   ///< no caller in the game
  static void KestuExit(World& world);         ///< no caller in the game
  static void ShowTestNative(World& world);    ///< test button, native advertisement
  static void ShowTestTable(World& world);     ///< test button, interstitial: host method "ShowTestChaPing"
  static void ShowOPPO(World& world);          ///< OPPO channel advertisement
  static void ShowVIVO(World& world);          ///< VIVO channel advertisement
  static void Show233(World& world);           ///< 233 channel advertisement; no caller in the game
  static void ShowSanXing(World& world);       ///< Samsung channel advertisement; no caller in the game

  /// ShowOPPO, then ShowVIVO: two calls; the second is made even when the first failed.
  static void ShowOV(World& world);
  /// Counted pair request: adds 1 to the stored int under `Key` (default 0); when it is then
  /// greater than `clickNum`, stores 0 and makes ShowOPPO then ShowVIVO. With clickNum n >= 0 the
  /// pair comes on every (n+1)-th call, with a negative clickNum on every call. The count survives
  /// restarts (it lives in the persistent store); keys count independently.
  static void ShowOV(World& world, const std::string& Key, int clickNum);
  /// ShowAD(world, "ShowVideo", GameObjectName, Method, Value); `Value` is what the host sends back.
  static void ShowVideoAD(World& world, const std::string& GameObjectName, const std::string& Method, const std::string& Value);

  /// The set-only ShowVideo property: makes `action` the single pending reward (dropping any
  /// earlier one), makes sure a reward manager "QV_RewardManager" exists (creating it when none
  /// lives), then asks the host for "ShowVideo" with that object's name, "RewardCallBack" and "".
  /// The action runs once when the host answers; a video that earns nothing leaves it pending.
  static void setShowVideo(World& world, std::function<void()> action);
  /// The same for an action that belongs to `requester`: if the requester has been destroyed when
  /// the reward arrives, the action is dropped with a log line instead of running.
  static void setShowVideo(World& world, const Component& requester, std::function<void()> action);
};

}  // namespace jr
