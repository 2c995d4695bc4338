#pragma once
// The sensitive-word checker: tests a string against the blocked words of the text resource
// "BadWord" (words separated by "、", "," or a line feed; empty entries kept, nothing trimmed).
//
// The checker makes its own process-wide instance on first use, on an object named
// "BadWordTestManager" that survives scene loads, loads and splits the word list once, and keeps
// both for the rest of the run. Every preparing call (HaveBadWord, IsBadWord, IsNotBadWord,
// CreateBadWordTestManager) logs two lines per step the first time and one "already" line per step
// after that. A missing or unreadable "BadWord" resource is logged with the reason and leaves the
// list empty, so nothing counts as blocked (and the next preparing call tries to load it again).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace jr {

class BadWordTest : public Component {
 public:
  /// The loaded word-list text; empty until loaded (and while the resource cannot be read).
  std::optional<std::string> badWordText;
  /// The blocked words in file order; empty until built.
  std::vector<std::string> BadWordList;

  /// The process-wide checker; a checker whose object was destroyed counts as empty.
  static Ref<BadWordTest> instance;

  /// Prepares the checker, then whether `str` contains a blocked word.
  static bool HaveBadWord(World& world, const std::string& str);
  /// Prepares the checker, then whether `str` equals a blocked word.
  static bool IsBadWord(World& world, const std::string& str);
  /// Prepares the checker, then whether `str` equals no blocked word.
  static bool IsNotBadWord(World& world, const std::string& str);
  /// Prepares the checker only.
  static void CreateBadWordTestManager(World& world);

  /// Whether `str` equals one of the words exactly (byte for byte). No preparation: false when
  /// there is no checker or no list yet.
  static bool f_BadWordTest(std::string_view str);
  /// Whether `str` contains one of the words (byte for byte), trying them in list order until the
  /// first hit; a word whose first three bytes do not occur in `str` is passed over without a
  /// search (one pass over `str` marks its byte triples), which gives the same answers as
  /// searching for every word. No preparation: false when there is no checker or no list yet.
  static bool new_BadWordTest(std::string_view str);

  /// Preparation step 1: makes the checker's object and component when there is none.
  static void CreateBadWordTestInstance(World& world);
  /// Preparation step 2: loads the resource "BadWord" into the checker when not loaded yet.
  static void LoadBadWordText(World& world);
  /// Preparation step 3: splits the loaded text into the word list when it is still empty.
  static void BuildBadWordList(World& world);

  /// Splits a word-list text at "、", "," and line feeds, keeping empty entries (an empty text
  /// gives one empty word).
  static std::vector<std::string> SplitWords(std::string_view text);

  /// Attach-time set-up (also run by step 1): names the object "BadWordTestManager", resets its
  /// transform and logs that the checker is ready.
  void Reset() override;
  /// Becomes the instance when there is none, else removes its own object; survives scene loads.
  void onCreate() override;

  /// Clears the instance (tests).
  static void resetStatics();

 private:
  static void prepare(World& world);
};

}  // namespace jr
