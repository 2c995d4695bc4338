// The sensitive-word checker: splitting the word list, the exact and the substring tests, the
// preparation log lines, a checker that lost its object, and a missing word list.

#include <gtest/gtest.h>

#include <random>

#include "panels/bad_word_test.h"
#include "panels_fixture.h"

namespace jr {
namespace {

using Words = std::vector<std::string>;

struct SensitiveWordTest : test::PanelsTest {
  test::TempDir dir;

  /// A world whose resources hold a "BadWord" text with these bytes.
  void useWordList(const std::string& text) {
    // A test may call this more than once: the file is overwritten and the world made anew, and
    // the next check has to read the new list. A checker kept from the former world would still
    // answer from the old one.
    dir.write("resources/BadWord.txt", text);
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    makeWorld(c);
  }
  /// A world whose resources hold no "BadWord" text.
  void useNoWordList() {
    std::filesystem::create_directories(dir.path() / "resources");
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    makeWorld(c);
  }
};

// n separators give n + 1 entries, wherever they stand: the two newlines in "abc\r\ndef\r\n" give
// "abc\r", "def\r" and a last empty entry. Spaces and carriage returns are not trimmed. The
// separator 、 is three bytes long (E3 80 81) and has to match whole, which the last two rows
// check.
TEST(SensitiveWordSplit, SplitsAtTheThreeSeparatorsKeepingEmptyEntries) {
  struct Case {
    const char* text;
    Words words;
  };
  const Case cases[] = {
      {"abc、def", {"abc", "def"}},
      {"a、b,c\nd", {"a", "b", "c", "d"}},
      {"", {""}},
      {"abc\n", {"abc", ""}},
      {",abc", {"", "abc"}},
      {"abc,,def", {"abc", "", "def"}},
      {"、、", {"", "", ""}},
      {"abc\r\ndef\r\n", {"abc\r", "def\r", ""}},
      {" 笨蛋 ,傻瓜", {" 笨蛋 ", "傻瓜"}},
      {"句号。不分隔", {"句号。不分隔"}},  // U+3002 shares its first two bytes with U+3001
      {"\xE3\x80", {"\xE3\x80"}},          // a cut-off separator at the end is text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BadWordTest::SplitWords(c.text), c.words) << "text: \"" << c.text << "\"";
  }
}

TEST_F(SensitiveWordTest, ExactAndSubstringTestsAgainstTwoWords) {
  useWordList("abc、def");
  struct Case {
    const char* str;
    bool isBad;    // IsBadWord
    bool haveBad;  // HaveBadWord
  };
  // The substring test looks for a word inside the string, not the reverse, so "ab" is clear
  // although "abc" is listed. "abcdef" contains both words but equals neither, so just HaveBadWord
  // reports it. Letter case and an inner space count as differences.
  const Case cases[] = {
      {"abc", true, true},   {"def", true, true},  {"xabc", false, true}, {"xabcx", false, true},
      {"xyz", false, false}, {"ABC", false, false}, {"", false, false},     {"ab", false, false},
      {"de f", false, false}, {"abcdef", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BadWordTest::IsBadWord(world(), c.str), c.isBad) << c.str;
    EXPECT_EQ(BadWordTest::IsNotBadWord(world(), c.str), !c.isBad) << c.str;
    EXPECT_EQ(BadWordTest::HaveBadWord(world(), c.str), c.haveBad) << c.str;
  }
}

// An empty entry comes from a separator at the start, at the end or next to another. The empty
// string is found in every string, so such a list makes HaveBadWord true for "x", while IsBadWord
// compares whole strings and stays false for it.
TEST_F(SensitiveWordTest, AnEmptyWordMatchesEveryStringButEqualsOnlyTheEmptyOne) {
  for (const char* text : {"abc\n", "abc,,def", "、abc"}) {
    useWordList(text);
    for (const char* str : {"", "x", "任何文字", "abc"}) {
      EXPECT_TRUE(BadWordTest::HaveBadWord(world(), str)) << "list \"" << text << "\", string \"" << str << "\"";
    }
    EXPECT_TRUE(BadWordTest::IsBadWord(world(), ""));
    EXPECT_TRUE(BadWordTest::IsBadWord(world(), "abc"));
    EXPECT_FALSE(BadWordTest::IsBadWord(world(), "x"));
    EXPECT_FALSE(BadWordTest::IsBadWord(world(), "任何文字"));
  }
}

// An empty text counts as loaded: splitting it gives one empty word, so the list has size 1 and is
// not taken for an unbuilt one. A missing text, by contrast, leaves the list with no entries.
TEST_F(SensitiveWordTest, AnEmptyTextIsABuiltListOfOneEmptyWord) {
  useWordList("");
  BadWordTest::CreateBadWordTestManager(world());
  ASSERT_TRUE(BadWordTest::instance);
  EXPECT_EQ(BadWordTest::instance->BadWordList, Words{""});
  EXPECT_TRUE(BadWordTest::HaveBadWord(world(), ""));
  EXPECT_TRUE(BadWordTest::HaveBadWord(world(), "abc"));
  EXPECT_TRUE(BadWordTest::IsBadWord(world(), ""));
  EXPECT_FALSE(BadWordTest::IsBadWord(world(), "abc"));
  world().log().clearLines();
  BadWordTest::CreateBadWordTestManager(world());
  EXPECT_EQ(lines(), (Words{"敏感词检测器已创建", "已加载屏蔽词文件", "已加载屏蔽词列表"}));
}

// Of the two characters in a CRLF line end just "\n" splits, so "\r" stays part of the word:
// "xabc\rx" contains "abc\r" and "xabcx" does not.
TEST_F(SensitiveWordTest, CarriageReturnsStayOnTheWords) {
  useWordList("abc\r\ndef\r\nghi");
  EXPECT_FALSE(BadWordTest::IsBadWord(world(), "abc"));
  EXPECT_TRUE(BadWordTest::IsBadWord(world(), "abc\r"));
  EXPECT_FALSE(BadWordTest::HaveBadWord(world(), "xabcx"));
  EXPECT_TRUE(BadWordTest::HaveBadWord(world(), "xabc\rx"));
  EXPECT_TRUE(BadWordTest::IsBadWord(world(), "ghi"));  // the last word has no line end
}

// Preparation has three steps: the checker, the text and the list. A step still to be done logs
// two lines, what is missing and what came of it, which makes six; a step already done logs one,
// which makes three.
TEST_F(SensitiveWordTest, TheFirstCallLogsSixLinesAndEveryLaterOneThree) {
  useWordList("abc、def");
  BadWordTest::HaveBadWord(world(), "x");
  EXPECT_EQ(lines(), (Words{"敏感词检测器不存在，创建敏感词检测器", "敏感词检测器已就绪", "没有加载屏蔽词文件",
                            "屏蔽词文件加载成功", "没有加载屏蔽词列表", "屏蔽词列表加载成功"}));
  const Words already{"敏感词检测器已创建", "已加载屏蔽词文件", "已加载屏蔽词列表"};
  using Call = bool (*)(World&, const std::string&);
  for (Call call : {Call(&BadWordTest::HaveBadWord), Call(&BadWordTest::IsBadWord), Call(&BadWordTest::IsNotBadWord)}) {
    world().log().clearLines();
    call(world(), "abc");
    EXPECT_EQ(lines(), already);
  }
  world().log().clearLines();
  BadWordTest::CreateBadWordTestManager(world());
  EXPECT_EQ(lines(), already);
}

TEST_F(SensitiveWordTest, TheCheckerLivesOnItsOwnObjectAcrossSceneLoads) {
  dir.write("build.json", R"({"scenes": [{"name": "Empty", "file": "scenes/empty.json"}]})");
  dir.write("scenes/empty.json", R"({"objects": [{"name": "Ground"}]})");
  useWordList("abc");
  ASSERT_TRUE(world().loadScene(0));
  world().frame(0.1f);
  BadWordTest::CreateBadWordTestManager(world());
  SceneObject* manager = world().find("BadWordTestManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->getComponent<BadWordTest>(), BadWordTest::instance.get());
  EXPECT_EQ(manager->transform().position(), Vector3::zero());
  // The checker was made after the first load, so loading the scene again would remove its object
  // if it belonged to the scene. Comparing pointers after two more frames shows that it is the
  // same object and not a new one.
  ASSERT_TRUE(world().loadScene(0));
  world().runFrames(2, 0.1f);
  EXPECT_EQ(world().find("BadWordTestManager"), manager);
  EXPECT_TRUE(BadWordTest::HaveBadWord(world(), "xabc"));
}

TEST_F(SensitiveWordTest, ASecondCheckerRemovesItselfAndTheFirstStays) {
  useWordList("abc");
  BadWordTest::CreateBadWordTestManager(world());
  BadWordTest* first = BadWordTest::instance.get();
  SceneObject& copy = world().createObject("copy");
  copy.addComponent<BadWordTest>();
  world().frame(0.1f);
  EXPECT_EQ(BadWordTest::instance.get(), first);
  EXPECT_EQ(world().find("copy"), nullptr);
  EXPECT_TRUE(BadWordTest::IsBadWord(world(), "abc"));
}

TEST_F(SensitiveWordTest, ADestroyedCheckerIsMadeAgainAndReadsTheListAgain) {
  useWordList("abc");
  EXPECT_TRUE(BadWordTest::IsBadWord(world(), "abc"));
  world().destroy(BadWordTest::instance->object());
  world().frame(0.1f);
  EXPECT_FALSE(BadWordTest::instance);
  EXPECT_FALSE(BadWordTest::f_BadWordTest("abc"));  // no checker: no preparation, false
  dir.write("resources/BadWord.txt", "def");
  world().log().clearLines();
  EXPECT_TRUE(BadWordTest::IsBadWord(world(), "def"));
  EXPECT_FALSE(BadWordTest::IsBadWord(world(), "abc"));
  EXPECT_EQ(lines().front(), "敏感词检测器不存在，创建敏感词检测器");
  EXPECT_EQ(lines()[3], "屏蔽词文件加载成功");
}

// The two raw tests prepare nothing themselves. They answer false without a checker and also with
// a checker whose list is not built, and they start to match after the text is loaded and then
// split, in that order.
TEST_F(SensitiveWordTest, TestsWithoutPreparationAnswerFalse) {
  useWordList("abc");
  EXPECT_FALSE(BadWordTest::f_BadWordTest("abc"));
  EXPECT_FALSE(BadWordTest::new_BadWordTest("abc"));
  BadWordTest::CreateBadWordTestInstance(world());  // a checker, but no list yet
  EXPECT_FALSE(BadWordTest::f_BadWordTest("abc"));
  EXPECT_FALSE(BadWordTest::new_BadWordTest("xabc"));
  BadWordTest::LoadBadWordText(world());
  BadWordTest::BuildBadWordList(world());
  EXPECT_TRUE(BadWordTest::f_BadWordTest("abc"));
  EXPECT_TRUE(BadWordTest::new_BadWordTest("xabc"));
}

TEST_F(SensitiveWordTest, AMissingWordListIsLoggedAndBlocksNothing) {
  useNoWordList();
  EXPECT_FALSE(BadWordTest::HaveBadWord(world(), "abc"));
  ASSERT_EQ(lines().size(), 6u);
  EXPECT_EQ(lines()[2], "没有加载屏蔽词文件");
  EXPECT_EQ(lines()[3].rfind("屏蔽词文件加载失败，敏感词检测不可用：", 0), 0u) << lines()[3];
  EXPECT_NE(lines()[3].find("BadWord"), std::string::npos) << lines()[3];
  EXPECT_EQ(lines()[4], "没有加载屏蔽词列表");
  EXPECT_EQ(lines()[5], "屏蔽词列表没有建立：屏蔽词文件没有加载");
  EXPECT_FALSE(BadWordTest::IsBadWord(world(), ""));
  EXPECT_TRUE(BadWordTest::IsNotBadWord(world(), "abc"));
  EXPECT_TRUE(BadWordTest::instance->BadWordList.empty());
  // The file is looked for again on the next call; once it is there, it is used.
  dir.write("resources/BadWord.txt", "abc");
  EXPECT_TRUE(BadWordTest::HaveBadWord(world(), "xabc"));
}

// The last unit is the two bytes shared by 好 and 奶, so a word can end inside a character and is
// then found in both of them: matching is by bytes, as std::string::find does it.
TEST_F(SensitiveWordTest, TheSubstringTestAnswersAsASearchForEachWordWould) {
  // Short words and strings over a few letters and CJK characters (two of which share their
  // first two bytes), so that words of one, two and three or more bytes meet every kind of
  // partial overlap.
  const std::vector<std::string> units{"a", "b", "c", "好", "奶", "\xE5\xA5"};
  std::mt19937 rng(11);
  auto pick = [&](int minLen, int maxLen) {
    std::string s;
    const int n = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
    for (int i = 0; i < n; ++i) s += units[std::uniform_int_distribution<size_t>(0, units.size() - 1)(rng)];
    return s;
  };
  useWordList("x");
  BadWordTest::CreateBadWordTestManager(world());
  int hits = 0;
  for (int list = 0; list < 200; ++list) {
    Words words;
    for (int i = 0; i < 6; ++i) words.push_back(pick(1, 3));
    // The list is replaced without a new preparation, so new_BadWordTest must answer from this
    // field as it stands; anything derived from it once at build time would be stale here.
    BadWordTest::instance->BadWordList = words;
    for (int k = 0; k < 20; ++k) {
      const std::string str = pick(0, 8);
      bool expected = false;
      for (const std::string& w : words) expected = expected || str.find(w) != std::string::npos;
      ASSERT_EQ(BadWordTest::new_BadWordTest(str), expected) << "string \"" << str << "\"";
      hits += expected;
    }
  }
  // 200 lists times 20 strings are 4000 answers, so these bounds ask for more than 500 hits and
  // more than 500 misses.
  EXPECT_GT(hits, 500);   // both answers were well exercised
  EXPECT_LT(hits, 3500);
}

TEST_F(SensitiveWordTest, TheShippedListHasNoEmptyWord) {
  BadWordTest::CreateBadWordTestManager(world());
  ASSERT_TRUE(BadWordTest::instance);
  const Words& words = BadWordTest::instance->BadWordList;
  // Makes sure that words.front() below exists and that a failed load does not go unnoticed, as a
  // loop over no words checks nothing.
  ASSERT_GT(words.size(), 1u);
  // An empty word would make HaveBadWord true for every string, and a word with "\r" would match
  // only strings that contain that "\r" too.
  for (const std::string& w : words) {
    EXPECT_FALSE(w.empty());
    EXPECT_EQ(w.find('\r'), std::string::npos) << w;
  }
  EXPECT_FALSE(BadWordTest::HaveBadWord(world(), "今天天气真好"));
  EXPECT_TRUE(BadWordTest::HaveBadWord(world(), "你这个" + words.front()));
}

}  // namespace
}  // namespace jr
