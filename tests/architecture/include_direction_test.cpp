// The include rule of src/layers.txt, on the real tree and on small scratch trees that break it.

#include <gtest/gtest.h>

#include <fstream>

#include "architecture/include_rules.h"
#include "support/test_world.h"

namespace jr::architecture {
namespace {

// A failed Result, such as an unreadable layers file, stops the test at the ASSERT with its error
// text. Violations do not stop it.
TEST(IncludeDirection, EveryIncludeOfSrcFollowsTheLayers) {
  const Result<std::vector<Violation>> found = check(JR_SOURCE_DIR);
  ASSERT_TRUE(found) << found.error();
  // Each violation becomes its own non-fatal failure, so one run lists them all instead of ending
  // at the first.
  for (const Violation& v : *found) ADD_FAILURE() << v;
}

// A scratch src/ tree: a layers file and the files given as (path, text).
std::filesystem::path scratchTree(const test::TempDir& dir, const std::string& layers,
                                  const std::vector<std::pair<std::string, std::string>>& files) {
  // The tree must sit in a folder called "src", because check() takes the prefix of its messages
  // from the last part of the root path and the expected texts begin with "src/".
  dir.write("src/layers.txt", layers);
  for (const auto& [path, text] : files) dir.write("src/" + path, text);
  return dir.path() / "src";
}

// Levels by this text: common 0, engine 1, engine/physics and engine/ui both 2, game 3. The
// comment line takes up no level. The cases below depend on this order.
const char* const kLayers =
    "# lowest first\n"
    "common\n"
    "engine\n"
    "engine/physics engine/ui\n"
    "game\n";

struct IncludeCase {
  // Becomes the suffix of the test's name through the lambda at the end of the suite, so it must
  // be unique and hold only letters, digits or underscores.
  const char* name;
  const char* file;      // path below src/
  const char* text;      // its contents
  const char* expected;  // the one violation, or "" for none
};

class IncludeRule : public ::testing::TestWithParam<IncludeCase> {};

// common/math.h is written beside each case's file and includes nothing, so a violation can come
// only from the case itself. The whole message is compared, which pins its wording as well as the
// file and line.
TEST_P(IncludeRule, NamesTheFileAndLineOfEachWrongInclude) {
  const IncludeCase& c = GetParam();
  test::TempDir dir;
  const auto root = scratchTree(dir, kLayers, {{"common/math.h", "#pragma once\n"}, {c.file, c.text}});
  const Result<std::vector<Violation>> found = check(root);
  ASSERT_TRUE(found) << found.error();
  if (std::string(c.expected).empty()) {
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(found->empty()) << found->front();
  } else {
    // Must be fatal: front() below needs an element.
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRule,
    ::testing::Values(
        IncludeCase{"OwnFolder", "engine/world.cpp", "#include \"engine/world.h\"\n", ""},
        IncludeCase{"LowerFolder", "engine/ui/button.h", "#pragma once\n#include \"engine/world.h\"\n#include \"common/math.h\"\n", ""},
        IncludeCase{"StandardAndThirdParty", "engine/json.h", "#include <string>\n#include <nlohmann/json.hpp>\n", ""},
        IncludeCase{"CommentedOutAndInAString", "engine/a.cpp",
                    "// #include \"game/b.h\"\nconst char* s = \"#include \\\"game/b.h\\\"\";\n", ""},
        IncludeCase{"HigherFolder", "engine/world.cpp", "#include <vector>\n\n#include \"game/game_kinds.h\"\n",
                    "src/engine/world.cpp:3: engine includes game/game_kinds.h (game); engine may include only common, engine"},
        IncludeCase{"SameLine", "engine/ui/button.cpp", "#include \"engine/physics/collider.h\"\n",
                    "src/engine/ui/button.cpp:1: engine/ui includes engine/physics/collider.h (engine/physics); engine/ui "
                    "may include only common, engine, engine/ui"},
        IncludeCase{"SubfolderFromItsParent", "engine/world.cpp", "  #  include \"engine/ui/ui.h\"\n",
                    "src/engine/world.cpp:1: engine includes engine/ui/ui.h (engine/ui); engine may include only common, engine"},
        IncludeCase{"AngleBracketsNamingOurFolder", "common/math.cpp", "#include <engine/world.h>\n",
                    "src/common/math.cpp:1: common includes engine/world.h (engine); common may include only common"},
        IncludeCase{"UnknownFolder", "game/main.cpp", "#include \"tests/fixture.h\"\n",
                    "src/game/main.cpp:1: \"tests/fixture.h\" names no folder of src/layers.txt"},
        IncludeCase{"FileOutsideTheLayers", "tools/gen.cpp", "int main() {}\n",
                    "src/tools/gen.cpp:1: its folder is not listed in src/layers.txt"}),
    [](const ::testing::TestParamInfo<IncludeCase>& tp) { return std::string(tp.param.name); });

TEST(IncludeRule, EveryWrongIncludeIsReportedInPathAndLineOrder) {
  test::TempDir dir;
  const auto root = scratchTree(dir, kLayers,
                                {{"engine/b.cpp", "#include \"game/x.h\"\n"},
                                 {"common/a.cpp", "#include \"common/a.h\"\n#include \"engine/y.h\"\n#include \"game/z.h\"\n"}});
  const Result<std::vector<Violation>> found = check(root);
  ASSERT_TRUE(found) << found.error();
  // Only these prefixes are compared; the full wording is covered by the cases above.
  const std::vector<std::string> where{"src/common/a.cpp:2:", "src/common/a.cpp:3:", "src/engine/b.cpp:1:"};
  ASSERT_EQ(found->size(), where.size());
  for (size_t i = 0; i < where.size(); ++i) EXPECT_EQ(found->at(i).substr(0, where[i].size()), where[i]) << found->at(i);
}

TEST(IncludeRule, ABrokenLayersFileIsRefusedWithItsLine) {
  test::TempDir dir;
  EXPECT_EQ(check(scratchTree(dir, "common\nengine common\n", {})).error(),
            (dir.path() / "src" / "layers.txt").string() + ":2: common is listed already on line 1");
  test::TempDir empty;
  // A file of comments alone has no line to blame, so this message carries no line number.
  EXPECT_EQ(check(scratchTree(empty, "# nothing\n", {})).error(),
            (empty.path() / "src" / "layers.txt").string() + ": lists no folder");
  test::TempDir none;
  // The src folder was never made here, so layers.txt cannot be opened.
  EXPECT_FALSE(check(none.path() / "src"));
}

}  // namespace
}  // namespace jr::architecture
