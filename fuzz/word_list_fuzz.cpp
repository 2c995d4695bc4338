// The sensitive-word list: any text splits into words that together with their separators give
// the text back; and the fast containment check answers exactly as searching for every word.
//
// Input: the word-list text, a NUL byte, then the string to check (no NUL: the text alone, checked
// against itself).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_world.h"
#include "panels/bad_word_test.h"

namespace {

constexpr std::string_view kComma = ",";
constexpr std::string_view kIdeographicComma = "\xE3\x80\x81";  // 、

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string_view text = input.substr(0, cut);
  const std::string_view probe = cut == std::string_view::npos ? text : input.substr(cut + 1);

  const std::vector<std::string> words = jr::BadWordTest::SplitWords(text);
  if (words.empty()) jr::fuzz::fail("a split gave no word at all");
  // Walk the text: word, separator, word, ... must rebuild it exactly.
  std::size_t at = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.find(kComma) != std::string::npos || w.find('\n') != std::string::npos ||
        w.find(kIdeographicComma) != std::string::npos) {
      jr::fuzz::fail("a word holds a separator");
    }
    if (text.substr(at, w.size()) != w) jr::fuzz::fail("the words do not rebuild the text");
    at += w.size();
    if (i + 1 == words.size()) break;
    if (text.substr(at, kIdeographicComma.size()) == kIdeographicComma) {
      at += kIdeographicComma.size();
    } else if (at < text.size() && (text[at] == ',' || text[at] == '\n')) {
      ++at;
    } else {
      jr::fuzz::fail("two words are not parted by a separator");
    }
  }
  if (at != text.size()) jr::fuzz::fail("the words do not cover the text");

  // The checks against the list, compared with the plain search.
  jr::fuzz::FuzzWorld w;
  jr::BadWordTest::CreateBadWordTestInstance(*w);
  jr::BadWordTest* checker = jr::BadWordTest::instance.get();
  if (!checker) jr::fuzz::fail("no checker was made");
  checker->BadWordList = words;
  bool contains = false, equals = false;
  for (const std::string& word : words) {
    if (probe.find(word) != std::string_view::npos) contains = true;
    if (probe == word) equals = true;
  }
  if (jr::BadWordTest::new_BadWordTest(probe) != contains) jr::fuzz::fail("new_BadWordTest differs from searching every word");
  if (jr::BadWordTest::f_BadWordTest(probe) != equals) jr::fuzz::fail("f_BadWordTest differs from comparing every word");
  return 0;
}
