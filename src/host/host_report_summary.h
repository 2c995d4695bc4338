#pragma once
// What host reports add up to, per scene: calls per method, cards shown and held back, videos
// offered and rewarded, the time between two cards, and who asked most; as small text tables, and
// the difference between two sets of runs (two btnManager.json variants over the same scripts).
//
// Counting rules:
// - A card is counted once however many calls shared it (same "card" number); the time between
//   two cards is measured from one card to the next within a run, and belongs to the scene of the
//   later card.
// - A video is offered by each "ShowVideo" call (also one that failed), and rewarded when a host
//   message answers it (to the object and method it named); "closed without reward" comes from a
//   host that says so. Both belong to the scene where the video was offered.
// - Who asked: the control whose press led to the call; for calls no control led to, the object
//   and component kind that made it, as "Player (PlayerController)"; "(none)" when no
//   component's code ran.
// - Scenes are told apart by name: a scene entered twice adds up under one row.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "host/host_report.h"

namespace jr {

struct HostSceneSummary {
  std::string scene;
  double seconds = 0;                ///< real seconds spent in the scene
  std::map<std::string, int> calls;  ///< calls per method
  int callCount = 0;                 ///< all calls
  int failed = 0;                    ///< calls that did not go through
  int cards = 0;                     ///< cards shown
  int paced = 0;                     ///< interstitial calls whose card the host's pacing held back
  int videos = 0;                    ///< videos offered
  int rewarded = 0;                  ///< videos whose reward arrived
  int unrewarded = 0;                ///< videos closed without a reward
  int messages = 0;                  ///< host messages
  int ignoredMessages = 0;           ///< host messages nobody took
  std::vector<double> cardGaps;      ///< real seconds from the card before to each card here
  std::map<std::string, int> askers; ///< calls per asker (see above)

  std::optional<double> shortestGap() const;
  std::optional<double> medianGap() const;
  /// The `n` askers with the most calls, most first (ties by name).
  std::vector<std::pair<std::string, int>> topAskers(std::size_t n) const;
  /// Adds another summary's counts to these.
  void add(const HostSceneSummary& other);
};

class HostReportSummary {
 public:
  /// Adds the lines of one run.
  void add(const std::vector<HostReportLine>& run);
  /// Runs added.
  int runs() const { return runs_; }
  /// Real seconds of all runs.
  double seconds() const { return all_.seconds; }
  /// One summary per scene name, in the order the scenes first came.
  const std::vector<HostSceneSummary>& scenes() const { return scenes_; }
  /// The scene of that name, or none.
  const HostSceneSummary* scene(std::string_view name) const;
  /// Every scene together.
  const HostSceneSummary& all() const { return all_; }

  /// The summary as text: an overview per scene, the calls per method and scene, who asked most.
  std::string table() const;

 private:
  int runs_ = 0;
  std::vector<HostSceneSummary> scenes_;
  HostSceneSummary all_{"all"};
};

/// One count of one scene in two summaries ("all" for every scene together).
struct HostCountPair {
  std::string scene;
  std::string count;             ///< "calls", a method name, "failed", "cards", "paced", "videos",
                                 ///< "rewarded", "no reward", "messages", "card gap min", "card gap median"
  std::optional<double> first;   ///< none: no such count (a card gap without two cards)
  std::optional<double> second;
  bool seconds = false;          ///< a time, not a number of things
  bool method = false;           ///< the calls of the method `count`
  /// second - first, when both are there.
  std::optional<double> difference() const;
};

/// The counts of `first` and `second` per scene (in the order the scenes came, then "all"):
/// "calls", the calls per method, then the other counts; counts that are 0 (or absent) in both are
/// left out, but for "calls".
std::vector<HostCountPair> compareCounts(const HostReportSummary& first, const HostReportSummary& second);
/// compareCounts as text: the counts side by side with their difference (second - first).
std::string compareSummaries(const HostReportSummary& first, const HostReportSummary& second);

/// Where the summary table and the timeline of the report `report` go: beside it, its name with
/// ".summary.txt" and ".timeline.svg" in place of its extension.
std::filesystem::path summaryFileOf(const std::filesystem::path& report);
std::filesystem::path timelineFileOf(const std::filesystem::path& report);

/// Writes the summary table and the timeline of one run's `lines` beside `report`.
Result<> writeReportCompanions(const std::vector<HostReportLine>& lines, const std::filesystem::path& report);

}  // namespace jr
