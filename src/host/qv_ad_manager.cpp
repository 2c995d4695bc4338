/*
 * Turns named advertisement requests into host calls and logs a line when one fails. The named
 * functions go through the generic ShowAD overloads, which all end in one helper that gets the
 * argument strings and the failure suffix. A rewarded video takes a longer path: the action is
 * stored with QVRewardManager, a receiving object is made sure of, and only then is the host
 * asked. The component itself claims the static slot and loads a list, and the requests depend on
 * neither.
 */
#include "host/qv_ad_manager.h"

#include "engine/world.h"
#include "host/host_call.h"
#include "host/qv_reward_manager.h"
#include "host/show_ad_manager.h"

namespace jr {

Ref<QVADManager> QVADManager::_instance;
std::optional<ADList> QVADManager::_ADList;

void QVADManager::resetStatics() {
  _instance = nullptr;
  _ADList.reset();
}

void QVADManager::onCreate() {
  // A duplicate leaves before the assignments below, so it replaces neither the first manager nor
  // the loaded list.
  if (_instance) {
    world().destroy(object());
    return;
  }
  _instance = this;
  _ADList = loadADList(world(), false);
}

void QVADManager::Reset() {
  log().write("广告管理器已就绪");
  // This set-up and ShowADManager::Reset each add the other component and run its Reset. The
  // getComponent test on both sides ends the recursion, because the partner finds this component
  // already attached.
  if (!object().getComponent<ShowADManager>()) {
    if (auto* registry = object().addComponent<ShowADManager>()) registry->Reset();
  }
}

namespace {
void request(World& world, const std::string& method, const std::vector<std::string>& args, const char* suffix) {
  // sendHostCall returns only a bool, so a missing host and a method that failed produce the same
  // line.
  if (!sendHostCall(world, method, args)) world.log().write("接口：" + method + suffix);
}
}  // namespace

void QVADManager::ShowAD(World& world, const std::string& ADName) { request(world, ADName, {}, "()没有实现"); }

void QVADManager::ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName) {
  request(world, ADName, {GameObjectName}, "(String GameObjectName)没有实现");
}

void QVADManager::ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName, const std::string& Method) {
  request(world, ADName, {GameObjectName, Method}, "(String GameObjectName,String Method)没有实现");
}

void QVADManager::ShowAD(World& world, const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
                         const std::string& Value) {
  request(world, ADName, {GameObjectName, Method, Value}, "(String GameObjectName,String Method,String CallbackValue)没有实现");
}

void QVADManager::ShowADOnStart(World& world) { ShowAD(world, "ShowADOnStart"); }
void QVADManager::ShowADOnFinish(World& world) { ShowAD(world, "ShowADOnFinish"); }
void QVADManager::ShowADOnPause(World& world) { ShowAD(world, "ShowADOnPause"); }
void QVADManager::ShowADOnBack(World& world) { ShowAD(world, "ShowADOnBack"); }
void QVADManager::ShowADOnPlay(World& world) { ShowAD(world, "ShowADOnPlay"); }
void QVADManager::ShowADOnAnyWhere(World& world) { ShowAD(world, "ShowADOnAnyWhere"); }
void QVADManager::ShowADOnSetting(World& world) { ShowAD(world, "ShowADOnSetting"); }
void QVADManager::KestuExit(World& world) { ShowAD(world, "KestuExit"); }
void QVADManager::ShowTestNative(World& world) { ShowAD(world, "ShowTestNative"); }
void QVADManager::ShowTestTable(World& world) { ShowAD(world, "ShowTestChaPing"); }
void QVADManager::ShowOPPO(World& world) { ShowAD(world, "ShowOPPO"); }
void QVADManager::ShowVIVO(World& world) { ShowAD(world, "ShowVIVO"); }
void QVADManager::Show233(World& world) { ShowAD(world, "Show233"); }
void QVADManager::ShowSanXing(World& world) { ShowAD(world, "ShowSanXing"); }

void QVADManager::ShowOV(World& world) {
  ShowOPPO(world);
  ShowVIVO(world);
}

void QVADManager::ShowOV(World& world, const std::string& Key, int clickNum) {
  Store& store = world.store();
  store.setInt(Key, store.getInt(Key, 0) + 1);
  // With clickNum 2 the stored count goes 1, 2, 3; the third call finds 3 > 2. The 0 is stored
  // before the requests, so a failed pair still starts a new count.
  if (store.getInt(Key, 0) > clickNum) {
    store.setInt(Key, 0);
    ShowOPPO(world);
    ShowVIVO(world);
  }
}

void QVADManager::ShowVideoAD(World& world, const std::string& GameObjectName, const std::string& Method, const std::string& Value) {
  ShowAD(world, "ShowVideo", GameObjectName, Method, Value);
}

namespace {
// Steps 2 and 3 of a rewarded-video request, once the action is pending.
void startVideo(World& world) {
  // Without a manager no object could receive the answer, so the host is not asked and the action
  // just stays pending.
  if (QVRewardManager* manager = QVRewardManager::ensureInstance(world)) {
    // The name is read from the live object, so the answer is addressed to the object that really
    // holds the manager.
    QVADManager::ShowVideoAD(world, manager->object().name(), "RewardCallBack", "");
  }
}
}  // namespace

void QVADManager::setShowVideo(World& world, std::function<void()> action) {
  // The action is stored before the host is asked, so it is in place whenever the answer comes.
  // The nullptr means there is no requester whose destruction would drop it.
  QVRewardManager::setPending(std::move(action), nullptr);
  startVideo(world);
}

void QVADManager::setShowVideo(World& world, const Component& requester, std::function<void()> action) {
  QVRewardManager::setPending(std::move(action), &requester);
  startVideo(world);
}

}  // namespace jr
