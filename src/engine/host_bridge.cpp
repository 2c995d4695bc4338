/*
 * Carries a call to the host through two self-releasing references and turns what happens into a
 * true or false result plus a report to the bridge's watcher. callHost runs makeCall first, so
 * both references are back with the bridge before the watcher hears anything. Messages from the
 * host go the other way, through a mutex-guarded queue that is emptied by one swap. The recording
 * host draws its reference ids from one counter and matches releases against the ids still held.
 */
#include "engine/host_bridge.h"

namespace jr {

HostRef& HostRef::operator=(HostRef&& o) noexcept {
  if (this != &o) {
    release();
    owner_ = std::exchange(o.owner_, nullptr);
    id_ = std::exchange(o.id_, 0);
    handle_ = std::exchange(o.handle_, nullptr);
  }
  return *this;
}

void HostRef::release() {
  if (owner_) {
    // The owner is emptied before the bridge is called, so a second release, such as the
    // destructor's after an explicit one, does nothing.
    HostBridge* owner = std::exchange(owner_, nullptr);
    owner->release(id_, handle_);
  }
  id_ = 0;
  handle_ = nullptr;
}

namespace {
// The call itself; "" when it went through, else why it failed.
std::string makeCall(HostBridge& bridge, const std::string& method, const std::vector<std::string>& args) {
  try {
    HostRef player = bridge.playerClass();
    HostRef activity = bridge.currentActivity(player);
    bridge.callVoid(activity, method, args);
    return {};  // both references are released here, the activity first
  } catch (const std::exception& e) {
    return *e.what() ? e.what() : "the host call failed";
  } catch (...) {
    // Whatever a bridge throws, the caller only learns that the call failed.
    return "the host call failed";
  }
}
}  // namespace

bool callHost(HostBridge& bridge, const std::string& method, const std::vector<std::string>& args) {
  const std::string failure = makeCall(bridge, method, args);
  if (HostWatcher* watcher = bridge.watcher()) watcher->hostCalled(method, args, failure);
  return failure.empty();
}

void HostMessageQueue::post(HostMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
}

std::vector<HostMessage> HostMessageQueue::drain() {
  std::lock_guard lock(mutex_);
  std::vector<HostMessage> out;
  out.swap(messages_);
  return out;
}

size_t HostMessageQueue::size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

std::vector<std::string> RecordingHost::methodsCalled() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.method);
  return out;
}

HostRef RecordingHost::playerClass() {
  const std::uint64_t id = nextId_++;
  held_.insert(id);
  ++live_;
  ++acquired_;
  return HostRef(this, id);
}

HostRef RecordingHost::currentActivity(const HostRef&) {
  if (activityMissing_) throw HostError("no current activity");
  const std::uint64_t id = nextId_++;
  held_.insert(id);
  ++live_;
  ++acquired_;
  return HostRef(this, id);
}

void RecordingHost::callVoid(const HostRef&, const std::string& method, const std::vector<std::string>& args) {
  // Name and argument count must both match: a method added with 0 strings is not found when
  // called with 1.
  const bool exists = acceptAll_ || methods_.count({method, static_cast<int>(args.size())});
  if (!exists) throw HostError("no method " + method + " taking " + std::to_string(args.size()) + " strings");
  calls_.push_back({method, args});
  // The call is already recorded here, so calls() also lists calls that threw, but not those to
  // unknown methods.
  if (throwing_.count(method)) throw HostError("method " + method + " threw");
  if (onCall_) onCall_(calls_.back());
}

void RecordingHost::release(std::uint64_t id, void*) {
  // The count drops only for an id still held, so releasing the same id twice lowers it once.
  if (held_.erase(id)) --live_;
}

}  // namespace jr
