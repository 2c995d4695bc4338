/*
 * Checks that a Result holds either a value or an error text, using two small functions that
 * return through fail() or a plain value. It covers ordinary values, results without a value, and
 * values that can only be moved.
 */
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace jr {
namespace {

Result<int> parseDigit(char c) {
  if (c < '0' || c > '9') return fail(std::string("not a digit: '") + c + "'");
  return c - '0';
}

Result<> requireEven(int v) {
  if (v % 2 != 0) return fail(std::to_string(v) + " is odd");
  // An empty initialiser makes a successful Result<>.
  return {};
}

TEST(ResultTest, CarriesTheValueOrTheErrorText) {
  Result<int> good = parseDigit('7');
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 7);
  EXPECT_EQ(good.valueOr(-1), 7);

  Result<int> bad = parseDigit('x');
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not a digit: 'x'");
  EXPECT_EQ(bad.valueOr(-1), -1);
}

TEST(ResultTest, VoidResultsAreSuccessUntilTheyFail) {
  EXPECT_TRUE(requireEven(4).ok());
  Result<> odd = requireEven(3);
  ASSERT_FALSE(odd.ok());
  EXPECT_EQ(odd.error(), "3 is odd");
}

TEST(ResultTest, MoveOnlyValuesLeaveTheResultWhole) {
  auto make = [](bool ok) -> Result<std::unique_ptr<std::string>> {
    if (!ok) return fail("no string");
    return std::make_unique<std::string>("kept");
  };
  // Dereferencing a temporary Result must let the pointer be moved out, since unique_ptr cannot be
  // copied.
  std::unique_ptr<std::string> taken = *make(true);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, "kept");
  EXPECT_EQ(make(false).error(), "no string");
}

}  // namespace
}  // namespace jr
