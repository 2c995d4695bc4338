#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace jr {
namespace {

TEST(Utf8, CharLengthAcceptsWellFormedCharactersOnlyAtTheirBoundaries) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 1},
      {std::string(1, '\0'), 1},
      {"\xC2\xA9", 2},          // first two-byte character
      {"\xC1\xBF", 0},          // overlong form of U+007F
      {"\xE4\xB8\xAD", 3},      // 中
      {"\xE0\x9F\xBF", 0},      // overlong three-byte form
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF0\x9F\x98\x80", 4},  // an emoji
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"\xE4\xB8", 0},          // cut short
      {"\x80", 0},              // a stray continuation byte
      {"\xE4\x41\xAD", 0},      // a continuation byte missing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8CharLength(c.bytes), c.length) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace jr
