// The log: one message is one line of output, whatever bytes it holds.

#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jr {
namespace {

using namespace std::string_literals;

// The s suffix on the NUL case is needed: built from a plain literal, the string would end at the
// NUL and the rest would go untested. Two texts are compared for each message, the escaped one at
// the sink and the raw one in lines().
TEST(Log, EveryMessageGoesOutAsOneLineAndTheCaptureKeepsItAsWritten) {
  struct Case {
    std::string message;
    std::string line;
  };
  const Case cases[] = {
      {"plain 跳跃 text\twith a tab", "plain 跳跃 text\twith a tab"},
      {"integrity check failed: *** in database main ***\nPage 3: never used", "integrity check failed: *** in database main ***\\nPage 3: never used"},
      {"a\r\nforged line", "a\\r\\nforged line"},
      {"NUL \0 and escape \x1b[2J"s, "NUL \\x00 and escape \\x1B[2J"},
      {"delete \x7f", "delete \\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Log log;
    log.setCapture(true);
    std::vector<std::string> out;
    log.setSink([&](std::string_view line) { out.emplace_back(line); });
    log.write(c.message);
    EXPECT_EQ(out, std::vector<std::string>{c.line});
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.message});
    EXPECT_EQ(oneLine(c.message), c.line);
  }
}

// Unlike oneLine, printable shows a newline as \x0A, not \n. The limit counts bytes: with 3-byte
// characters and a limit of 7, the cut drops back to 6, so two characters remain, and the note
// gives the full length, 12.
TEST(Printable, OutsideTextIsCutBetweenCharactersAndItsOddBytesAreShown) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string shown;
  };
  const Case cases[] = {
      {"QV_RewardManager", 80, "QV_RewardManager"},
      {"line\nbreak", 80, "line\\x0Abreak"},
      {"bad \xff\xfe utf-8", 80, "bad \\xFF\\xFE utf-8"},
      {std::string(100, 'a'), 10, "aaaaaaaaaa... (100 bytes)"},
      {"跳跃跳跃", 7, "跳跃... (12 bytes)"},  // never half a character
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text, c.max), c.shown);
}

}  // namespace
}  // namespace jr
