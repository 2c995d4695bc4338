// Inputs the fuzz targets (fuzz/) found to break the game, kept as cases.

#include <gtest/gtest.h>

#include <string>

#include "engine/load_context.h"
#include "host/ad_list.h"
#include "host/simulated_host.h"
#include "reliability/reliability_world.h"

namespace jr {
namespace {

using test::GameWorld;
using test::TempDir;

// A number beyond a double's range made the JSON reader throw an exception nobody caught (the
// parser reports it as out of range, not as a syntax error), ending the program. Every JSON file
// the game reads now refuses it with the file, the line and column of the number, and the fault.
struct OverflowCase {
  const char* label;
  std::string text;    // the file, with the number "1e999" in it
  std::string where;   // line and column of the number
};

const OverflowCase kOverflows[] = {
    {"alone", "1e999", "line 1, column 1"},
    {"in an array", "{\"objects\": [{\"name\": \"A\", \"position\": [1e999, 0, 0]}]}", "line 1, column 41"},
    {"on a later line", "{\n  \"a\": [\n    -1e999]}", "line 3, column 5"},
};

TEST(FuzzRegression, NumbersBeyondADoubleAreRefusedByEveryJsonReaderWithTheirPlace) {
  for (const OverflowCase& c : kOverflows) {
    SCOPED_TRACE(c.label);
    // A scene file: refused, the current scene stays.
    TempDir dir;
    const auto file = dir.write("scenes/big.json", c.text);
    GameWorld game;
    EXPECT_FALSE(game->loadSceneFile(file));
    ASSERT_EQ(game->log().lines().size(), 1u);
    const std::string& line = game->log().lines()[0];
    EXPECT_EQ(line.rfind("Scene refused: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.where), std::string::npos) << line;
    EXPECT_NE(line.find("number overflow"), std::string::npos) << line;

    // The advertisement button list.
    const Result<ADListRead> list = parseADList(c.text, "btnManager.json");
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error().rfind("btnManager.json: " + c.where + ": number overflow", 0), 0u) << list.error();

    // The host simulator's configuration.
    try {
      SimulatedHostConfig::parse(c.text, "host.json");
      ADD_FAILURE() << "host.json with an overflowing number was read";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "host.json");
      EXPECT_EQ(e.location(), c.where);
      EXPECT_NE(e.problem().find("number overflow"), std::string::npos) << e.problem();
    }
  }
}

}  // namespace
}  // namespace jr
