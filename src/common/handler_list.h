#pragma once
// An ordered list of callbacks that stays safe to change while it is being called: the storage
// behind designer events (event.h) and process-wide static events (multicast.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace jr::detail {

/// Callbacks called in the order they were added. While call() runs (also re-entrantly):
/// - a callback added during the call is not called by it (only by later calls);
/// - a callback removed during the call is not called if it was not yet reached;
/// - the callback currently running stays alive even if it removes itself or the list grows.
/// Removed entries are only marked while a call is in progress and compacted afterwards, so
/// positions never shift under a running call.
template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  HandlerList() = default;
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;
  HandlerList(HandlerList&&) noexcept = default;
  HandlerList& operator=(HandlerList&&) noexcept = default;

  /// Appends a callback owned by `owner` (may be null); returns its id (never 0). An empty
  /// handler is kept and counted but does nothing when called.
  Id add(const void* owner, Handler h) {
    const Id id = nextId_++;
    entries_.push_back(Entry{id, owner, std::make_shared<const Handler>(std::move(h))});
    return id;
  }

  /// Removes the callback with this id; false when there is none.
  bool removeId(Id id) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].fn && entries_[i].id == id) {
        drop(i);
        return true;
      }
    }
    return false;
  }

  /// Removes the most recently added live callback of `owner`; false when it has none.
  bool removeLastOf(const void* owner) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].fn && entries_[i].owner == owner) {
        drop(i);
        return true;
      }
    }
    return false;
  }

  /// Removes every callback.
  void clear() {
    if (depth_ == 0) {
      entries_.clear();
    } else {
      for (Entry& e : entries_) e.fn.reset();
      dirty_ = true;
    }
  }

  /// Calls the callbacks present when the call starts, in order, skipping removed ones.
  void call(const Args&... args) {
    const std::size_t count = entries_.size();
    ++depth_;
    struct Guard {
      HandlerList* list;
      ~Guard() {
        if (--list->depth_ == 0 && list->dirty_) list->compact();
      }
    } guard{this};
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      std::shared_ptr<const Handler> fn = entries_[i].fn;  // keeps it alive while it runs
      if (fn && *fn) (*fn)(args...);
    }
  }

  /// Live callbacks.
  std::size_t size() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.fn ? 1 : 0;
    return n;
  }
  bool empty() const { return size() == 0; }
  /// Whether `owner` has a live callback.
  bool contains(const void* owner) const {
    for (const Entry& e : entries_) {
      if (e.fn && e.owner == owner) return true;
    }
    return false;
  }

 private:
  struct Entry {
    Id id;
    const void* owner;
    std::shared_ptr<const Handler> fn;  ///< null once removed
  };

  void drop(std::size_t i) {
    if (depth_ == 0) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      entries_[i].fn.reset();
      dirty_ = true;
    }
  }

  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    dirty_ = false;
  }

  std::vector<Entry> entries_;
  Id nextId_ = 1;
  int depth_ = 0;      ///< nesting of call() in progress
  bool dirty_ = false; ///< entries were marked removed during a call
};

}  // namespace jr::detail
