#include "panels/bad_word_test.h"

#include <bitset>
#include <cstdint>

#include "engine/world.h"
#include "host/qv_kuozhan.h"

namespace jr {

Ref<BadWordTest> BadWordTest::instance;

namespace {
// A 16-bit hash of the three bytes at `p` (a CJK character in UTF-8 is three bytes).
size_t tripleKey(const char* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 16 |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
                          static_cast<unsigned char>(p[2]);
  return (v * 2654435761u) >> 16;
}
}  // namespace

void BadWordTest::resetStatics() { instance = nullptr; }

void BadWordTest::onCreate() {
  if (!instance) {
    instance = this;
  } else {
    world().destroy(object());
  }
  world().keepAcrossLoads(object());
}

void BadWordTest::Reset() {
  if (object().name() != "BadWordTestManager") object().setName("BadWordTestManager");
  QV_KuoZhan::Zero(transform());
  log().write("敏感词检测器已就绪");
}

void BadWordTest::CreateBadWordTestInstance(World& world) {
  if (!instance) {
    world.log().write("敏感词检测器不存在，创建敏感词检测器");
    SceneObject& obj = world.createObject("BadWordTestManager");
    BadWordTest* checker = obj.addComponent<BadWordTest>();
    checker->Reset();
  } else {
    world.log().write("敏感词检测器已创建");
  }
}

void BadWordTest::LoadBadWordText(World& world) {
  BadWordTest* checker = instance.get();
  if (!checker) return;
  if (checker->badWordText) {
    world.log().write("已加载屏蔽词文件");
    return;
  }
  world.log().write("没有加载屏蔽词文件");
  Result<std::string> loaded = world.resources().loadText("BadWord");
  if (!loaded) {
    world.log().write("屏蔽词文件加载失败，敏感词检测不可用：" + loaded.error());
    return;
  }
  checker->badWordText = std::move(*loaded);
  world.log().write("屏蔽词文件加载成功");
}

void BadWordTest::BuildBadWordList(World& world) {
  BadWordTest* checker = instance.get();
  if (!checker) return;
  if (!checker->BadWordList.empty()) {
    world.log().write("已加载屏蔽词列表");
    return;
  }
  world.log().write("没有加载屏蔽词列表");
  if (!checker->badWordText) {
    world.log().write("屏蔽词列表没有建立：屏蔽词文件没有加载");
    return;
  }
  checker->BadWordList = SplitWords(*checker->badWordText);
  world.log().write("屏蔽词列表加载成功");
}

std::vector<std::string> BadWordTest::SplitWords(std::string_view text) {
  static constexpr std::string_view kIdeographicComma = "\xE3\x80\x81";  // U+3001 "、"
  std::vector<std::string> words;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t sepLength = 0;
    if (text[i] == ',' || text[i] == '\n') {
      sepLength = 1;
    } else if (text.compare(i, kIdeographicComma.size(), kIdeographicComma) == 0) {
      sepLength = kIdeographicComma.size();
    }
    if (sepLength == 0) {
      ++i;
      continue;
    }
    words.emplace_back(text.substr(start, i - start));
    i += sepLength;
    start = i;
  }
  words.emplace_back(text.substr(start));
  return words;
}

void BadWordTest::prepare(World& world) {
  CreateBadWordTestInstance(world);
  LoadBadWordText(world);
  BuildBadWordList(world);
}

void BadWordTest::CreateBadWordTestManager(World& world) { prepare(world); }

bool BadWordTest::HaveBadWord(World& world, const std::string& str) {
  prepare(world);
  return new_BadWordTest(str);
}

bool BadWordTest::IsBadWord(World& world, const std::string& str) {
  prepare(world);
  return f_BadWordTest(str);
}

bool BadWordTest::IsNotBadWord(World& world, const std::string& str) {
  prepare(world);
  return !f_BadWordTest(str);
}

bool BadWordTest::f_BadWordTest(std::string_view str) {
  const BadWordTest* checker = instance.get();
  if (!checker) return false;
  for (const std::string& word : checker->BadWordList) {
    if (word == str) return true;
  }
  return false;
}

bool BadWordTest::new_BadWordTest(std::string_view str) {
  const BadWordTest* checker = instance.get();
  if (!checker || checker->BadWordList.empty()) return false;
  // A word of three bytes or more can only occur where its first three bytes occur, so one pass
  // over `str` marking (the hashes of) its byte triples lets almost every word be passed over
  // without a search; the answer is the same as searching for each. The words are still tried in
  // list order and the first hit ends the search.
  std::bitset<65536> triples;
  for (size_t i = 0; i + 2 < str.size(); ++i) triples.set(tripleKey(str.data() + i));
  for (const std::string& word : checker->BadWordList) {
    if (word.size() >= 3 && !triples.test(tripleKey(word.data()))) continue;
    if (str.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace jr
