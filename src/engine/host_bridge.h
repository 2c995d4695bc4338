#pragma once
// The boundary with the host activity (the phone app that runs the game).
//
// Host calls: the game takes a reference to the engine's player class, from it a reference to the
// current activity, calls one of the activity's void methods by name with 0-3 strings, and
// releases both references (activity first), on failure too. HostRef releases itself, so the
// usual shape is
//
//   try {
//     HostRef player = bridge.playerClass();
//     HostRef activity = bridge.currentActivity(player);
//     bridge.callVoid(activity, "ShowADOnPause", {});
//   } catch (const HostError&) { /* write the caller's failure line */ }
//
// Host messages (object name, method, one string) come back from any thread into a queue that
// the world drains on the main thread at the start of each frame.
//
// A HostWatcher (the host report) may watch the traffic: every call made through callHost, what
// a host that knows says it did with it, and every host message the world delivers.

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jr {

/// A host call failed: no host, no activity, no such method, or the method threw.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HostBridge;
class Component;
struct HostMessage;

/// What a host did with a call, or of its own accord, as that host tells it (the desktop
/// simulator does; a phone's host app does not say).
struct HostOutcome {
  /// "card" (an interstitial covers the screen), "paced" (the host held the card back),
  /// "video" (a rewarded video plays), "answered" (an answer will come as a host message),
  /// "page" (a page of the host's own opens), "ignored" (nothing shows and nothing answers);
  /// of its own accord: "rewarded", "closed without reward" (a video ended).
  std::string_view result;
  std::string_view why;  ///< "paced": the pacing rule that held the card back
  double seconds = 0;    ///< "card": how long the card shows; "video": how long the video plays
  int card = 0;          ///< "card": its number in the run (calls of one frame share a card)
};

/// Told of the host traffic, on the main thread. One watcher per world (World::watchHost).
class HostWatcher {
 public:
  virtual ~HostWatcher() = default;
  /// The host's outcome of the call it is handling now (told from inside HostBridge::callVoid).
  virtual void hostDecided(const HostOutcome& outcome) = 0;
  /// Something the host did of its own accord, about its method `method` (a video ended).
  virtual void hostEvent(const std::string& method, const HostOutcome& outcome) = 0;
  /// A call made through callHost, after it returned (`failure` empty) or failed (`failure`
  /// says why).
  virtual void hostCalled(const std::string& method, const std::vector<std::string>& args, std::string_view failure) = 0;
  /// A host message as the world delivers it: the components of `object` that took it, in order
  /// (none: the message was ignored, and `why` says why).
  virtual void hostMessage(const HostMessage& message, const std::vector<const Component*>& reached, std::string_view why) = 0;
};

/// A reference held on the host side; released when this handle goes away.
class HostRef {
 public:
  HostRef() = default;
  HostRef(HostBridge* owner, std::uint64_t id, void* handle = nullptr) : owner_(owner), id_(id), handle_(handle) {}
  HostRef(HostRef&& o) noexcept
      : owner_(std::exchange(o.owner_, nullptr)), id_(std::exchange(o.id_, 0)), handle_(std::exchange(o.handle_, nullptr)) {}
  HostRef& operator=(HostRef&& o) noexcept;
  HostRef(const HostRef&) = delete;
  HostRef& operator=(const HostRef&) = delete;
  ~HostRef() { release(); }
  void release();
  std::uint64_t id() const { return id_; }
  void* handle() const { return handle_; }
  explicit operator bool() const { return owner_ != nullptr; }

 private:
  HostBridge* owner_ = nullptr;
  std::uint64_t id_ = 0;
  void* handle_ = nullptr;
};

class HostBridge {
 public:
  virtual ~HostBridge() = default;
  /// The engine's player class. Throws HostError when there is none.
  virtual HostRef playerClass() = 0;
  /// The activity currently running the game. Throws HostError when there is none.
  virtual HostRef currentActivity(const HostRef& playerClass) = 0;
  /// Calls the activity's void method `method` taking args.size() strings, and waits for it.
  /// Throws HostError when the method does not exist or failed.
  virtual void callVoid(const HostRef& activity, const std::string& method, const std::vector<std::string>& args) = 0;

  /// The watcher told of the calls made through callHost (set by World::watchHost); may be none.
  HostWatcher* watcher() const { return watcher_; }
  void setWatcher(HostWatcher* watcher) { watcher_ = watcher; }

 protected:
  friend class HostRef;
  /// Releases a reference handed out by this bridge.
  virtual void release(std::uint64_t id, void* handle) = 0;

 private:
  HostWatcher* watcher_ = nullptr;
};

/// One whole host call: both references acquired and released around the call. Returns false on
/// any failure, whatever the bridge throws (the caller writes its own failure line). The bridge's
/// watcher is told of the call once it returned or failed.
bool callHost(HostBridge& bridge, const std::string& method, const std::vector<std::string>& args = {});

/// No host at all (desktop without simulator, editor): every call fails.
class NoHost final : public HostBridge {
 public:
  HostRef playerClass() override { throw HostError("no host activity"); }
  HostRef currentActivity(const HostRef&) override { throw HostError("no host activity"); }
  void callVoid(const HostRef&, const std::string&, const std::vector<std::string>&) override {
    throw HostError("no host activity");
  }

 protected:
  void release(std::uint64_t, void*) override {}
};

/// A host message: deliver `method` with `value` to the active scene object named `object`.
struct HostMessage {
  std::string object;
  std::string method;
  std::string value;
  bool operator==(const HostMessage&) const = default;
};

/// Host messages posted from any thread, drained by the main thread between frames.
class HostMessageQueue {
 public:
  void post(HostMessage message);
  void post(std::string object, std::string method, std::string value) {
    post(HostMessage{std::move(object), std::move(method), std::move(value)});
  }
  /// Takes everything posted so far, in posting order.
  std::vector<HostMessage> drain();
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<HostMessage> messages_;
};

/// A test host: has the methods it is told about, records every call in order, and counts the
/// references it handed out that are still held.
class RecordingHost final : public HostBridge {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
  };

  /// Gives the activity a void method `name` taking `argCount` strings.
  void addMethod(const std::string& name, int argCount = 0) { methods_.insert({name, argCount}); }
  /// Every method name with any number of strings exists.
  void acceptAll(bool on = true) { acceptAll_ = on; }
  /// The method throws when called (as a host method that fails).
  void throwOn(const std::string& name) { throwing_.insert(name); }
  /// No activity: playerClass succeeds, currentActivity fails.
  void setActivityMissing(bool missing) { activityMissing_ = missing; }
  /// Called after each successful call (e.g. to post an answer).
  void onCall(std::function<void(const Call&)> f) { onCall_ = std::move(f); }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> methodsCalled() const;
  void clear() { calls_.clear(); }
  /// References handed out and not yet released.
  int liveRefs() const { return live_; }
  /// References handed out in all.
  int acquiredRefs() const { return acquired_; }

  HostRef playerClass() override;
  HostRef currentActivity(const HostRef& playerClass) override;
  void callVoid(const HostRef& activity, const std::string& method, const std::vector<std::string>& args) override;

 protected:
  void release(std::uint64_t id, void* handle) override;

 private:
  std::set<std::pair<std::string, int>> methods_;
  std::set<std::string> throwing_;
  bool acceptAll_ = false;
  bool activityMissing_ = false;
  std::vector<Call> calls_;
  std::function<void(const Call&)> onCall_;
  std::set<std::uint64_t> held_;
  std::uint64_t nextId_ = 1;
  int live_ = 0, acquired_ = 0;
};

}  // namespace jr
