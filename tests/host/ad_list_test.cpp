// The advertisement button list: the asset's types, and reading the asset "btnManager".

#include "host/ad_list.h"
#include "host_fixture.h"

namespace jr {
namespace {

// The position of each name is the number of its ADType, 0 to 8. The helpers and checks below use
// one index for both, so the order must follow the enum.
const char* const kNames[] = {"OV都弹广告按钮", "OPPO广告的按钮", "VIVO广告的按钮", "测试原生的按钮", "测试插屏的按钮",
                              "游戏操作的按钮", "激励广告的按钮", "不接广告的按钮", "更新列表的按钮"};

// A valid file whose list i is written by `list(i)`.
std::string fileWith(const std::function<std::string(int)>& list, const std::string& head = "") {
  // `head` goes in directly after the opening brace, so a caller that passes keys has to end them
  // with a comma. `list` is called once for each index from 0 to 8.
  std::string s = "{" + head + "\"按钮列表\": [";
  for (int i = 0; i < 9; ++i) s += (i ? "," : "") + list(i);
  return s + "]}";
}
// The smallest list the parser takes: the category alone. The label and the button names may be
// left out.
std::string plainList(int i) { return std::string("{\"m_adType\": \"") + kNames[i] + "\"}"; }

TEST(ADList, ANewListHasNineEmptyListsInCategoryOrderAndTheDefaultFlags) {
  const ADList list;
  // Stops before the loop indexes nine entries.
  ASSERT_EQ(list.按钮列表.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(list.按钮列表[i].name, kNames[i]);
    EXPECT_EQ(list.按钮列表[i].adType(), static_cast<ADType>(i));
    EXPECT_TRUE(list.按钮列表[i].按钮列表.empty());
  }
  // A new list prints button names and leaves the other two flags off.
  EXPECT_FALSE(list.关闭Log);
  EXPECT_TRUE(list.打印按钮名字);
  EXPECT_FALSE(list.接口Log);
}

TEST(BtnList, ContainsIsExactAddKeepsDuplicatesRemoveTakesTheFirstOnly) {
  BtnList l(ADType::OPPO广告的按钮);
  EXPECT_EQ(l.name, "OPPO广告的按钮");
  l.Add("Start");
  EXPECT_TRUE(l.Contains("Start"));
  EXPECT_FALSE(l.Contains("start"));
  EXPECT_FALSE(l.Contains("Start "));
  l.Add("Other");
  l.Add("Start");
  l.Remove("Start");
  // From Start, Other, Start the first Start is removed, which leaves Other, Start: the order of
  // the rest is kept.
  EXPECT_EQ(l.按钮列表, (std::vector<std::string>{"Other", "Start"}));
  // Removing a name that is not in the list changes nothing.
  l.Remove("Missing");
  EXPECT_EQ(l.按钮列表.size(), 2u);
}

TEST(ADListParse, ReadsNamesByCategoryNameOrNumberAndTheFlags) {
  const std::string text = fileWith(
      [](int i) {
        // List 1 gives its category as a number and list 7 gives it as a name; both forms must
        // lead to the same kind of entry. The repeated BtnA checks that duplicates survive the
        // reading.
        if (i == 1) return std::string("{\"name\": \"OPPO广告的按钮\", \"m_adType\": 1, \"按钮列表\": [\"BtnA\", \"BtnB\", \"BtnA\"]}");
        if (i == 7) return std::string("{\"m_adType\": \"不接广告的按钮\", \"按钮列表\": [\"返回\"]}");
        return plainList(i);
      },
      "\"关闭Log\": true, \"打印按钮名字\": false, ");
  const Result<ADListRead> p = parseADList(text, "btnManager.json");
  ASSERT_TRUE(p.ok()) << p.error();
  // The two flags in the file are the opposite of their defaults, so they must have been read. The
  // third is left out and keeps false.
  EXPECT_TRUE(p->list.关闭Log);
  EXPECT_FALSE(p->list.打印按钮名字);
  EXPECT_FALSE(p->list.接口Log);
  EXPECT_EQ(p->list.list(ADType::OPPO广告的按钮).按钮列表, (std::vector<std::string>{"BtnA", "BtnB", "BtnA"}));
  EXPECT_EQ(p->list.list(ADType::不接广告的按钮).按钮列表, (std::vector<std::string>{"返回"}));
  EXPECT_TRUE(p->list.list(ADType::OV都弹广告按钮).按钮列表.empty());
  EXPECT_TRUE(p->warnings.empty());
}

// What no press reads is only warned about: the list is used, the label and flags keep their
// own values.
TEST(ADListParse, AnEditedLabelOrAWrongFlagIsWarnedAboutAndTheListIsKept) {
  // Every case differs from a valid file in one place, and list 5 holds the button Go, so the
  // checks after parsing are the same for all of them.
  struct Case {
    const char* label;
    std::string text;
    std::string warning;
  };
  const Case cases[] = {
      {"label of another category",
       fileWith([](int i) { return i == 5 ? std::string("{\"name\": \"x\", \"m_adType\": 5, \"按钮列表\": [\"Go\"]}") : plainList(i); }),
       "f.json: /按钮列表/5/name: expected \"游戏操作的按钮\" (the category's name); the list keeps that name"},
      {"label that is not a string",
       fileWith([](int i) { return i == 5 ? std::string("{\"name\": 5, \"m_adType\": 5, \"按钮列表\": [\"Go\"]}") : plainList(i); }),
       "f.json: /按钮列表/5/name: expected \"游戏操作的按钮\" (the category's name); the list keeps that name"},
      {"flag of the wrong type",
       fileWith([](int i) { return i == 5 ? std::string("{\"m_adType\": 5, \"按钮列表\": [\"Go\"]}") : plainList(i); }, "\"打印按钮名字\": 1, "),
       "f.json: /打印按钮名字: expected true or false, got a number; the flag keeps its default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result<ADListRead> p = parseADList(c.text, "f.json");
    ASSERT_TRUE(p.ok()) << p.error();
    // Exactly one warning, compared in full, so an extra one fails as well.
    EXPECT_EQ(p->warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(p->list.list(ADType::游戏操作的按钮).name, "游戏操作的按钮");
    EXPECT_EQ(p->list.list(ADType::游戏操作的按钮).按钮列表, std::vector<std::string>{"Go"});
    // In the flag case the number 1 is not read as a value; the flag is true because that is its
    // default.
    EXPECT_TRUE(p->list.打印按钮名字);
  }
}

TEST(ADListParse, MalformedFilesAreRefusedNamingTheLocationAndTheFault) {
  struct Case {
    const char* label;
    std::string text;
    std::string error;
  };
  // Columns count bytes, not characters: in the first case the four-character key takes 12 bytes,
  // which puts the stray comma at column 20. The number of lists is checked before their content,
  // so eight empty objects are refused for their count and not for a missing category. With lists
  // 3 and 4 swapped, the first wrong index is the one reported. The case with ten lists inserts
  // its extra entry before the closing "]}".
  const Case cases[] = {
      {"bad JSON", "{\n  \"按钮列表\": [,]\n}", "f.json: line 2, column 20: syntax error"},
      {"not an object", "[]", "f.json: /: expected an object, got an array"},
      {"no lists", "{}", "f.json: /: missing \"按钮列表\" (the nine lists)"},
      {"eight lists", "{\"按钮列表\": [{}, {}, {}, {}, {}, {}, {}, {}]}", "f.json: /按钮列表: expected nine lists, found 8"},
      {"ten lists", fileWith(plainList).replace(fileWith(plainList).size() - 2, 0, ",{}"),
       "f.json: /按钮列表: expected nine lists, found 10"},
      {"lists not an array", "{\"按钮列表\": {}}", "f.json: /按钮列表: expected an array of nine lists, got an object"},
      {"list at the wrong index",
       fileWith([](int i) { return plainList(i == 3 ? 4 : i == 4 ? 3 : i); }),
       "f.json: /按钮列表/3/m_adType: list 3 must be the list of \"测试原生的按钮\", found \"测试插屏的按钮\""},
      {"unknown category", fileWith([](int i) { return i == 2 ? std::string("{\"m_adType\": \"VIVO\"}") : plainList(i); }),
       "f.json: /按钮列表/2/m_adType: unknown category \"VIVO\""},
      {"category out of range", fileWith([](int i) { return i == 8 ? std::string("{\"m_adType\": 9}") : plainList(i); }),
       "f.json: /按钮列表/8/m_adType: category 9 out of range 0..8"},
      {"no category", fileWith([](int i) { return i == 0 ? std::string("{}") : plainList(i); }),
       "f.json: /按钮列表/0: missing \"m_adType\""},
      {"a name that is not a string",
       fileWith([](int i) { return i == 6 ? std::string("{\"m_adType\": 6, \"按钮列表\": [\"a\", 3]}") : plainList(i); }),
       "f.json: /按钮列表/6/按钮列表/1: expected a button name, got a number"},
      {"unknown key in a list",
       fileWith([](int i) { return i == 1 ? std::string("{\"m_adType\": 1, \"buttons\": []}") : plainList(i); }),
       "f.json: /按钮列表/1/buttons: unknown key (known: name, m_adType, 按钮列表)"},
      {"unknown top-level key", fileWith(plainList, "\"lists\": 1, "),
       "f.json: /lists: unknown key (known: 关闭Log, 打印按钮名字, 接口Log, 按钮列表)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result<ADListRead> p = parseADList(c.text, "f.json");
    ASSERT_FALSE(p.ok());
    // The expected text is compared as a prefix, because a syntax error may carry further detail
    // after it. On failure the whole message is printed.
    EXPECT_EQ(p.error().substr(0, c.error.size()), c.error) << p.error();
  }
}

struct ADListLoadTest : test::HostFixture {
  // A null pointer means that the folder has no button list. The other resource is written in
  // either case, so the resources folder exists and the list alone is missing.
  void useResources(const std::string* btnManager) {
    dir.write("assets/resources/BadWord.txt", "x");
    if (btnManager) dir.write("assets/resources/btnManager.json", *btnManager);
    start(configWithAssets(dir.path() / "assets"));
  }
};

TEST_F(ADListLoadTest, TheShippedAssetHasNineEmptyLists) {
  const auto list = loadADList(world(), true);
  ASSERT_TRUE(list);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(list->按钮列表[i].name, kNames[i]);
  // newLines() gives the lines added since it was last asked, so an empty result means that this
  // load logged nothing.
  EXPECT_TRUE(newLines().empty());
}

TEST_F(ADListLoadTest, AMissingAssetYieldsNothingSilently) {
  useResources(nullptr);
  // A missing asset and a refused one both give no list; the log line is what tells them apart.
  EXPECT_FALSE(loadADList(world(), true));
  EXPECT_TRUE(newLines().empty());
}

TEST_F(ADListLoadTest, ARefusedAssetYieldsNothingWithOneLineNamingTheFile) {
  // Valid JSON with zero lists, so the refusal comes from the count and not from the syntax.
  const std::string broken = "{\"按钮列表\": []}";
  useResources(&broken);
  EXPECT_FALSE(loadADList(world(), true));
  const auto file = (dir.path() / "assets/resources/btnManager.json").string();
  EXPECT_EQ(newLines(), (std::vector<std::string>{"Advertisement button list refused: " + file +
                                                  ": /按钮列表: expected nine lists, found 0"}));
  // The second argument decides whether a refusal is logged. With false the same file is refused
  // again, but without a line.
  EXPECT_FALSE(loadADList(world(), false));
  EXPECT_TRUE(newLines().empty());
}

TEST_F(ADListLoadTest, TheRefusalNamesTheFileThatWasRead) {
  useResources(nullptr);
  // The asset is found by its name without the extension, even when it is written after the start.
  // With no .json present the .md file is read as the list, and the message has to name that file.
  dir.write("assets/resources/btnManager.md", "# notes, not a list");
  EXPECT_FALSE(loadADList(world(), true));
  const auto lines = newLines();
  // Needed before lines[0] is read below.
  ASSERT_EQ(lines.size(), 1u);
  const std::string prefix = "Advertisement button list refused: " + (dir.path() / "assets/resources/btnManager.md").string() +
                             ": line 1, column 1: syntax error";
  // The rest of the line is the parser's own detail and is left out of the comparison.
  EXPECT_EQ(lines[0].substr(0, prefix.size()), prefix) << lines[0];
}

}  // namespace
}  // namespace jr
