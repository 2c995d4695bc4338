#pragma once
// The receiving end of a rewarded video. A requester hands the channel layer an action
// (QVADManager::setShowVideo); the action becomes the single pending reward, a reward manager
// object "QV_RewardManager" is made sure to exist, and the host is asked for "ShowVideo" naming
// that object and "RewardCallBack". When the host sends the host message "RewardCallBack" to
// "QV_RewardManager", the pending action runs once and is forgotten. A video that earns nothing
// is never reported: the action simply stays pending, and the next request replaces it.
//
// A pending action given together with its requester is dropped, with the log line
// "Reward dropped: its requester was destroyed before the video ended", when the requester has been
// destroyed by the time the reward arrives (the level was left or reloaded while the video played).
//
// Everything runs on the main thread (the engine delivers host messages there, between frames).

#include <functional>
#include <string>

#include "engine/component.h"

namespace jr {

class World;

class QVRewardManager : public Component {
 public:
  /// The manager that receives the host's answer; empty until the first one is created, reads
  /// empty once its object was destroyed. Nothing else clears it.
  static Ref<QVRewardManager> instance;
  /// The pending reward; empty when none is pending.
  static std::function<void()> rewardAction;
  /// Whose action is pending: empty for an action given without a requester.
  static Ref<const Component> rewardRequester;
  /// Clears the statics (tests).
  static void resetStatics();

  /// The first manager becomes `instance`; a later one removes its object at the end of the
  /// frame. Either way the object is kept across scene loads from now on.
  void onCreate() override;
  /// Attach-time set-up, in order: names the object "QV_RewardManager" (if it is not), resets its
  /// transform (QV_KuoZhan::Zero), logs "激励管理器已就绪".
  void Reset() override;

  /// Host message target ("QV_RewardManager", "RewardCallBack"; the string is ignored): runs the
  /// pending action, then clears it. Nothing pending: does nothing. An action that throws stays
  /// pending (the next answer runs it again) and the failure is logged.
  void RewardCallBack();

  /// A copy of QVADManager's four-string ShowAD with the same failure line. No caller in the game.
  static void ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
                     const std::string& Value);
  /// ShowAD(world, "ShowVideo", GameObjectName, Method, Value). No caller in the game.
  static void ShowVideoAD(World& world, const std::string& GameObjectName, const std::string& Method, const std::string& Value);

  /// Makes `action` the pending reward (clearing any earlier one first); `requester`, when given,
  /// is watched so the action never runs after it was destroyed. Called by QVADManager::setShowVideo.
  static void setPending(std::function<void()> action, const Component* requester);
  /// The live `instance`; when there is none, creates a new object, attaches a manager (which
  /// becomes `instance`) and runs its attach-time set-up. nullptr only when the kind is not
  /// registered with the world's registry (a programming error, asserted).
  static QVRewardManager* ensureInstance(World& world);

  static void reflect(KindBuilder<QVRewardManager>& k);
};

}  // namespace jr
