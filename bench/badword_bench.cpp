// The sensitive-word checker: HaveBadWord on a 2,000-word list against a 100-character string
// (goal: under 50 µs per call, preparation and its three log lines included); its substring scan
// alone; the baseline, a plain std::string::find per word in list order; and, for comparison, an
// index of the words by their first two bytes. All three give the same answers (checked before
// timing).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/world.h"
#include "game/game_kinds.h"
#include "panels/bad_word_test.h"

namespace jr {

namespace {

constexpr int kWords = 2000;
constexpr int kChars = 100;

// One CJK character (U+4E00..U+9FA5) as UTF-8.
std::string cjk(std::mt19937& rng) {
  const auto cp = static_cast<unsigned>(std::uniform_int_distribution<int>(0x4E00, 0x9FA5)(rng));
  std::string s;
  s += static_cast<char>(0xE0 | (cp >> 12));
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

std::string asciiLetter(std::mt19937& rng) {
  return std::string(1, static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng)));
}

using CharGen = std::string (*)(std::mt19937&);

// Words of 2..4 characters (CJK) or 4..7 letters (ASCII).
std::vector<std::string> makeWords(CharGen gen, int minLen, int maxLen, std::mt19937& rng) {
  std::vector<std::string> words;
  for (int i = 0; i < kWords; ++i) {
    const int n = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
    std::string w;
    for (int k = 0; k < n; ++k) w += gen(rng);
    words.push_back(w);
  }
  return words;
}

bool containsAny(const std::string& s, const std::vector<std::string>& words) {
  for (const auto& w : words) {
    if (s.find(w) != std::string::npos) return true;
  }
  return false;
}

// A string of kChars characters that contains none of the words (the whole list is scanned).
std::string makeCleanString(CharGen gen, const std::vector<std::string>& words, std::mt19937& rng) {
  for (;;) {
    std::string s;
    for (int k = 0; k < kChars; ++k) s += gen(rng);
    if (!containsAny(s, words)) return s;
  }
}

// A world whose "BadWord" resource holds `words` joined with "、" (a temporary asset folder).
struct CheckerWorld {
  std::filesystem::path dir;
  Registry registry;
  std::unique_ptr<World> world;

  explicit CheckerWorld(const std::vector<std::string>& words) {
    dir = std::filesystem::temp_directory_path() / ("jr-badword-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir / "resources");
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) text += (i ? "、" : "") + words[i];
    std::ofstream(dir / "resources" / "BadWord.txt", std::ios::binary) << text;
    registerGameKinds(registry);
    WorldConfig c;
    c.assetRoot = dir;
    c.captureLog = false;
    world = std::make_unique<World>(registry, c);
    world->log().setSink([](std::string_view) {});
    BadWordTest::resetStatics();
    BadWordTest::CreateBadWordTestManager(*world);
    if (!BadWordTest::instance || BadWordTest::instance->BadWordList.size() != words.size()) {
      std::fprintf(stderr, "badword_bench: the word list did not load\n");
      std::abort();
    }
  }
  ~CheckerWorld() {
    world.reset();
    BadWordTest::resetStatics();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// The comparison: words bucketed by their first two bytes (one-byte words and the empty word
// apart), each bucket in list order. A string contains a word exactly when some position starts
// one of the words of that position's bucket, so the answer is the linear scan's.
class FirstBytesIndex {
 public:
  explicit FirstBytesIndex(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
      if (w.empty()) {
        hasEmpty_ = true;
      } else if (w.size() == 1) {
        single_[static_cast<unsigned char>(w[0])] = true;
      } else {
        buckets_[key(w[0], w[1])].push_back(w);
      }
    }
  }
  bool contains(std::string_view s) const {
    if (hasEmpty_) return true;
    for (size_t i = 0; i < s.size(); ++i) {
      if (single_[static_cast<unsigned char>(s[i])]) return true;
      if (i + 1 >= s.size()) break;
      for (const std::string& w : buckets_[key(s[i], s[i + 1])]) {
        if (s.compare(i, w.size(), w) == 0) return true;
      }
    }
    return false;
  }

 private:
  static size_t key(char a, char b) { return static_cast<unsigned char>(a) << 8 | static_cast<unsigned char>(b); }
  std::vector<std::vector<std::string>> buckets_ = std::vector<std::vector<std::string>>(65536);
  std::array<bool, 256> single_{};
  bool hasEmpty_ = false;
};

struct Setup {
  std::vector<std::string> words;
  std::string clean;
  std::string hitLast;  // contains only the last word of the list
};

Setup makeSetup(bool cjkText) {
  std::mt19937 rng(7);
  Setup s;
  s.words = cjkText ? makeWords(&cjk, 2, 4, rng) : makeWords(&asciiLetter, 4, 7, rng);
  s.clean = makeCleanString(cjkText ? &cjk : &asciiLetter, s.words, rng);
  const std::string& last = s.words.back();
  s.hitLast = s.clean;
  s.hitLast.replace(s.hitLast.size() / 2 - last.size() / 2, last.size(), last);
  return s;
}

void checkSameAnswers(const Setup& s, const FirstBytesIndex& index) {
  for (const std::string* str : {&s.clean, &s.hitLast}) {
    const bool plain = containsAny(*str, s.words);
    if (index.contains(*str) != plain || BadWordTest::new_BadWordTest(*str) != plain) {
      std::fprintf(stderr, "badword_bench: the checker, the index and the plain scan disagree\n");
      std::abort();
    }
  }
}

// The whole request as a caller makes it: preparation (three "already" log lines) and the scan.
void BM_HaveBadWord(benchmark::State& state) {
  const Setup s = makeSetup(state.range(0) != 0);
  CheckerWorld cw(s.words);
  checkSameAnswers(s, FirstBytesIndex(s.words));
  const std::string& str = state.range(1) ? s.hitLast : s.clean;
  for (auto _ : state) benchmark::DoNotOptimize(BadWordTest::HaveBadWord(*cw.world, str));
  state.SetLabel(std::string(state.range(0) ? "CJK" : "ASCII") + (state.range(1) ? ", hit on the last word" : ", no hit"));
}
BENCHMARK(BM_HaveBadWord)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMicrosecond);

// The checker's substring scan alone (list order, byte-pair pre-check).
void BM_CheckerScan(benchmark::State& state) {
  const Setup s = makeSetup(state.range(0) != 0);
  CheckerWorld cw(s.words);
  for (auto _ : state) benchmark::DoNotOptimize(BadWordTest::new_BadWordTest(s.clean));
  state.SetLabel(state.range(0) ? "CJK, no hit" : "ASCII, no hit");
}
BENCHMARK(BM_CheckerScan)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Baseline: one std::string::find per word, in list order, until the first hit.
void BM_PlainFindBaseline(benchmark::State& state) {
  const Setup s = makeSetup(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(containsAny(s.clean, s.words));
  state.SetLabel(state.range(0) ? "CJK, no hit" : "ASCII, no hit");
}
BENCHMARK(BM_PlainFindBaseline)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same question through the first-two-bytes index.
void BM_FirstBytesIndex(benchmark::State& state) {
  const Setup s = makeSetup(state.range(0) != 0);
  CheckerWorld cw(s.words);
  const FirstBytesIndex index(s.words);
  checkSameAnswers(s, index);
  for (auto _ : state) benchmark::DoNotOptimize(index.contains(s.clean));
  state.SetLabel(state.range(0) ? "CJK, no hit" : "ASCII, no hit");
}
BENCHMARK(BM_FirstBytesIndex)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jr

BENCHMARK_MAIN();
