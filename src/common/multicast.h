#pragma once
// Process-wide static events: a multicast list of handlers, each bound to the object that
// subscribed it.

#include <cstddef>
#include <functional>
#include <utility>

#include "common/handler_list.h"

namespace jr {

/// Handlers called in subscription order by raise(). Each handler belongs to an owner (the
/// subscribing component, as a plain address used only as a key). Handlers may subscribe and
/// unsubscribe during raise(): one added during raise() is not called by it, one removed before
/// it is reached is not called.
template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;

  /// Appends a handler for `owner`; an owner may subscribe more than once.
  void subscribe(const void* owner, Handler h) { list_.add(owner, std::move(h)); }
  /// Removes the handler `owner` subscribed most recently; no effect if it has none.
  void unsubscribe(const void* owner) { list_.removeLastOf(owner); }
  /// Calls the handlers in subscription order; does nothing without handlers.
  void raise(Args... args) { list_.call(args...); }

  bool empty() const { return list_.empty(); }
  /// Number of handlers.
  std::size_t size() const { return list_.size(); }
  /// Whether `owner` has at least one handler.
  bool subscribed(const void* owner) const { return list_.contains(owner); }
  /// Removes every handler (tests reset process-wide statics with it).
  void clear() { list_.clear(); }

 private:
  detail::HandlerList<Args...> list_;
};

}  // namespace jr
