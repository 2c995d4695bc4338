#pragma once
// The outcome of a fallible call outside the hot paths: the value, or the text of what went wrong.
//
// Bad data and platform trouble (a refused file, a window that cannot open, a failed write) come
// back as a Result; a programmer's misuse stays an assertion. The error text is meant for one log
// line: it names what (the file, the asset, the sender), where (a line, a JSON location) and the
// fault, and it is never empty.
//
//   Result<PixelImage> image = readPng(file);
//   if (!image) { log.write(image.error()); return; }
//   use(*image);
//
// Reading the value of a failed result, or the error of a successful one, is a misuse (asserted).

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace jr {

/// The error side of a Result; build one with `fail("...")`.
struct Failure {
  std::string text;
};

/// A failure carrying `text` (which must not be empty); converts to any Result<T>.
inline Failure fail(std::string text) {
  assert(!text.empty() && "a failure says what went wrong");
  return Failure{std::move(text)};
}

template <class T = void>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T>, "a Result holds its value");

 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.text)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  /// The value, or `fallback` when the call failed.
  T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

  const std::string& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, std::string> state_;
};

/// A fallible call with nothing to return: `Result<>{}` is success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : error_(std::move(failure.text)) {}  // NOLINT: implicit on purpose

  bool ok() const { return error_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    assert(!ok());
    return error_;
  }

 private:
  std::string error_;  // empty on success; a failure's text is never empty
};

}  // namespace jr
