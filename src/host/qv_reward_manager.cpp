/*
 * Keeps one pending reward in static fields and runs it when the host answers. A request stores
 * its action through setPending and gets a receiving object from ensureInstance; the answer
 * arrives in RewardCallBack, which runs or drops the action. The pending action does not belong to
 * a manager object, so it is still there when that object has been destroyed and a new one is
 * made.
 */
#include "host/qv_reward_manager.h"

#include <cassert>
#include <exception>

#include "engine/registry.h"
#include "engine/world.h"
#include "host/host_call.h"
#include "host/qv_kuozhan.h"

namespace jr {

Ref<QVRewardManager> QVRewardManager::instance;
std::function<void()> QVRewardManager::rewardAction;
Ref<const Component> QVRewardManager::rewardRequester;

void QVRewardManager::resetStatics() {
  instance = nullptr;
  rewardAction = nullptr;
  rewardRequester = nullptr;
}

// The string is the message name the host sends, so it must match the one given with the video
// request.
void QVRewardManager::reflect(KindBuilder<QVRewardManager>& k) { k.method("RewardCallBack", &QVRewardManager::RewardCallBack); }

void QVRewardManager::onCreate() {
  if (!instance) {
    instance = this;
  } else {
    world().destroy(object());
  }
  world().keepAcrossLoads(object());
}

void QVRewardManager::Reset() {
  if (object().name() != "QV_RewardManager") object().setName("QV_RewardManager");
  QV_KuoZhan::Zero(transform());
  log().write("激励管理器已就绪");
}

void QVRewardManager::RewardCallBack() {
  if (rewardAction) {
    // Relies on expired() being false for a reference that was never set; otherwise actions given
    // without a requester would be dropped.
    if (rewardRequester.expired()) {
      log().write("Reward dropped: its requester was destroyed before the video ended");
    } else {
      // A copy runs, so an action that makes a new request while it runs cannot destroy itself.
      std::function<void()> action = rewardAction;
      try {
        action();
      } catch (const std::exception& e) {
        log().write(std::string("Reward action failed, it stays pending: ") + e.what());
        // Leaves before the clearing below, so action and requester both stay for the next answer.
        return;
      } catch (...) {
        log().write("Reward action failed, it stays pending");
        return;
      }
    }
  }
  rewardAction = nullptr;
  rewardRequester = nullptr;
}

void QVRewardManager::ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName,
                             const std::string& Method, const std::string& Value) {
  if (!sendHostCall(world, ADName, {GameObjectName, Method, Value})) {
    world.log().write("接口：" + ADName + "(String GameObjectName,String Method,String CallbackValue)没有实现");
  }
}

void QVRewardManager::ShowVideoAD(World& world, const std::string& GameObjectName, const std::string& Method,
                                  const std::string& Value) {
  ShowAD(world, "ShowVideo", GameObjectName, Method, Value);
}

void QVRewardManager::setPending(std::function<void()> action, const Component* requester) {
  rewardAction = nullptr;
  rewardRequester = nullptr;
  rewardAction = std::move(action);
  rewardRequester = requester;
}

QVRewardManager* QVRewardManager::ensureInstance(World& world) {
  if (QVRewardManager* live = instance.get()) return live;
  SceneObject& holder = world.createObject("New Game Object");
  QVRewardManager* manager = holder.addComponent<QVRewardManager>();
  assert(manager && "the kind QVRewardManager is not registered");
  if (!manager) return nullptr;  // the registry already logged the unknown kind
  // Reset is called by hand because it replaces the placeholder name with "QV_RewardManager", the
  // name the host addresses.
  manager->Reset();
  return instance.get();
}

}  // namespace jr
