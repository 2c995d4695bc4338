#pragma once
// UTF-8 as the log and the host report check it: what counts as one well-formed character.

#include <cstddef>
#include <string_view>

namespace jr {

/// Bytes of the well-formed UTF-8 character at the start of `s` (1 to 4), or 0 when `s` is empty
/// or starts with a byte that does not begin one (a stray continuation byte, an overlong form, a
/// surrogate, beyond U+10FFFF, or cut short).
std::size_t utf8CharLength(std::string_view s);

}  // namespace jr
