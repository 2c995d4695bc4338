// Input scripts: what the reader refuses, with the file, the line and, where it helps, the column.

#include "engine/script.h"

#include <gtest/gtest.h>

#include <string>

namespace jr {
namespace {

using namespace std::string_literals;

// Each case is either read without error or refused with one exact message. Both ends of the time
// scale range, 0 and 100, are allowed.
TEST(ScriptReader, RefusesNulBytesTextAfterQuotesAndTimeScalesOutOfRange) {
  bool quit = false;
  ScriptCommands commands;
  // The commands must be known before parsing, since the reader checks their arguments as it goes.
  commands.addEngineCommands(quit);
  struct Case {
    std::string text;
    std::string error;  // "" when read
  };
  const Case cases[] = {
      {"0 timescale 100\n1 timescale 0\n2 timescale 0.25", ""},
      {"0 host A B \"x\"\n1 quit\n", ""},
      {"0 host A B\n1 host A \"B\0C\"\n"s, "run.txt:2: column 12: a NUL byte (a script is text)"},
      {"0 quit\0 ignored\n"s, "run.txt:1: column 7: a NUL byte (a script is text)"},
      {"0 host A \"B\"C", "run.txt:1: column 13: text right after a closing quote"},
      {"0 timescale inf", "run.txt:1: a time scale is a number from 0 to 100, got \"inf\""},
      {"0 timescale 1e30", "run.txt:1: a time scale is a number from 0 to 100, got \"1e30\""},
      {"0 timescale nan", "run.txt:1: a time scale is a number from 0 to 100, got \"nan\""},
      {"0 timescale 100.5", "run.txt:1: a time scale is a number from 0 to 100, got \"100.5\""},
      {"0 timescale -1", "run.txt:1: a time scale is a number from 0 to 100, got \"-1\""},
      {"\x1b[2J quit", "run.txt:1: expected a time in seconds, got \"\\x1B[2J\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScriptParseResult r = parseScript(c.text, "run.txt", commands);
    EXPECT_EQ(r.error, c.error);
    if (!c.error.empty()) {
      // An error yields no events at all, not even those of valid lines before it.
      EXPECT_TRUE(r.events.empty());
    }
  }
}

}  // namespace
}  // namespace jr
