#pragma once
// Designer events: a list of listeners invoked in order. The persistent listeners come from a
// scene file (the engine resolves each description to a callable when the scene loads and
// stores it in `bound`); code adds further listeners at run time with addListener.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/handler_list.h"
#include "common/math.h"

namespace jr {

/// A reference to a scene object by its path, as stored in scene files ("Canvas/Panel/Button").
struct ObjectPath {
  std::string path;  ///< '/'-separated names from a root object
  bool operator==(const ObjectPath&) const = default;
};

/// A persistent listener's fixed argument. std::monostate means "none": the listener then
/// receives the event's own argument (if any).
using CallArgument = std::variant<std::monostate, int, float, bool, std::string, Vector2, ObjectPath>;

/// What a scene file says about one persistent listener.
struct PersistentCall {
  std::string target;     ///< object path of the listener's object, as written in the scene file
  std::string kind;       ///< component kind on that object ("SceneObject" for the object itself)
  std::string method;     ///< registered method name to call
  CallArgument argument;  ///< fixed argument, or std::monostate for none
  bool operator==(const PersistentCall&) const = default;
};

/// A designer event with the argument types Args (none, or one int/bool/float/Vector2).
///
/// invoke() calls the persistent listeners in their stored order, then the code listeners in
/// the order they were added. A code listener added during invoke() is not called by that
/// invoke; one removed during invoke() is not called if it was not yet reached. Persistent
/// listeners present when invoke() starts are called; those with an empty `bound` are skipped.
///
/// Copying copies only the persistent descriptions: the copy's `bound` callables are empty and
/// it has no code listeners, so a copy must be bound again (as a copied scene object is).
/// Moving moves everything.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  /// One persistent listener: its description and the callable the engine bound to it.
  struct Persistent {
    PersistentCall call;  ///< as loaded from the scene file
    Handler bound;        ///< empty while unresolved; then invoke() skips it
    std::shared_ptr<void> context;  ///< what the engine keeps with a bound listener (its target)
  };

  Event() = default;
  Event(const Event& other) : persistent_(unboundCopy(other.persistent_)) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      persistent_ = unboundCopy(other.persistent_);
      code_.clear();
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  /// Calls every listener (see the class comment for order and changes during the call).
  void invoke(Args... args) {
    const std::size_t count = persistent_.size();
    for (std::size_t i = 0; i < count && i < persistent_.size(); ++i) {
      Handler h = persistent_[i].bound;  // a copy: the list may change while it runs
      if (h) h(args...);
    }
    code_.call(args...);
  }

  /// Adds a code listener after the existing ones; returns the id for removeListener (never 0).
  ListenerId addListener(Handler h) { return code_.add(nullptr, std::move(h)); }
  /// Removes the code listener with this id; no effect for an unknown id.
  void removeListener(ListenerId id) { code_.removeId(id); }
  /// Removes every code listener; persistent listeners stay.
  void removeAllListeners() { code_.clear(); }
  /// Number of code listeners.
  std::size_t listenerCount() const { return code_.size(); }

  /// Persistent listeners, in invoke order; the engine binds them after loading.
  std::vector<Persistent>& persistent() { return persistent_; }
  const std::vector<Persistent>& persistent() const { return persistent_; }
  /// Appends a persistent listener, optionally already bound.
  void addPersistent(PersistentCall call, Handler bound = {}) {
    persistent_.push_back(Persistent{std::move(call), std::move(bound)});
  }
  /// Number of persistent listeners (bound or not).
  std::size_t persistentCount() const { return persistent_.size(); }

 private:
  static std::vector<Persistent> unboundCopy(const std::vector<Persistent>& from) {
    std::vector<Persistent> out;
    out.reserve(from.size());
    for (const Persistent& p : from) out.push_back(Persistent{p.call, {}});
    return out;
  }

  std::vector<Persistent> persistent_;
  detail::HandlerList<Args...> code_;
};

using Event0 = Event<>;                ///< designer event without argument
using EventInt = Event<int>;           ///< designer event with one int
using EventBool = Event<bool>;         ///< designer event with one bool
using EventFloat = Event<float>;       ///< designer event with one float
using EventVector2 = Event<Vector2>;   ///< designer event with one 2D vector

}  // namespace jr
