#pragma once
// Engine objects and the handles that know when their target died.
//
// Every scene object, transform, layout rectangle and component is an EngineObject. A Ref<T> points
// at one through a small shared anchor; when the target is destroyed (at the end of the frame in
// which destruction was asked for) the anchor is cleared and every Ref to it reads as empty, so
// routines, delayed calls and statics that outlive their target never dangle. All of this runs on
// the main thread: the anchor's count is deliberately not atomic.

#include <cassert>
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace jr {

class EngineObject;

namespace detail {
struct Anchor {
  EngineObject* target = nullptr;
  std::uint32_t refs = 0;  // Refs holding this anchor, plus one while the target lives
};
inline void retain(Anchor* a) {
  if (a) ++a->refs;
}
inline void release(Anchor* a) {
  if (a && --a->refs == 0) delete a;
}
}  // namespace detail

/// Base of everything a Ref can point at. Not copyable: identity matters.
class EngineObject {
 public:
  EngineObject() : anchor_(new detail::Anchor{this, 1}) {}
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() {
    anchor_->target = nullptr;
    detail::release(anchor_);
  }
  detail::Anchor* anchor() const { return anchor_; }

 private:
  detail::Anchor* anchor_;
};

/// A handle to an engine object that reads as empty (== nullptr) once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : anchor_(target ? static_cast<const EngineObject*>(target)->anchor() : nullptr) {
    detail::retain(anchor_);
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
  Ref(const Ref& other) : anchor_(other.anchor_) { detail::retain(anchor_); }
  Ref(Ref&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
  Ref& operator=(const Ref& other) {
    if (this != &other) {
      detail::retain(other.anchor_);
      detail::release(anchor_);
      anchor_ = other.anchor_;
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      detail::release(anchor_);
      anchor_ = std::exchange(other.anchor_, nullptr);
    }
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  ~Ref() { detail::release(anchor_); }

  /// The target, or nullptr when none was set or it has been destroyed.
  T* get() const {
    // A Ref is only ever made from a T*, so the anchor's target is a T (or derived from it).
    return anchor_ && anchor_->target ? static_cast<T*>(anchor_->target) : nullptr;
  }
  T* operator->() const {
    T* t = get();
    assert(t && "dereferencing an empty or destroyed Ref");
    return t;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    detail::release(anchor_);
    anchor_ = nullptr;
  }
  /// Whether a target was set at some point and has since been destroyed.
  bool expired() const { return anchor_ && !anchor_->target; }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  detail::Anchor* anchor_ = nullptr;
};

}  // namespace jr
