// What host reports add up to: counts per scene, cards and the time between them, videos and
// their rewards, who asked; runs added together; two sets compared; the files beside a report.

#include <fstream>
#include <sstream>

#include "host/host_report_summary.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace jr {
namespace {

/// Builds a run line by line.
struct RunLines {
  // The finished run in the order it was built; tests hand this vector straight to
  // HostReportSummary::add.
  std::vector<HostReportLine> lines;
  std::string scene;
  // Returns a reference into the growing vector, so it must be used before the next line is added:
  // another emplace_back may move the storage and leave it dangling.
  HostReportLine& add(HostReportDir dir, double at) {
    HostReportLine& l = lines.emplace_back();
    l.dir = dir;
    // Both clocks get the same value, so the expected times hold whichever of the two a count is
    // taken from.
    l.real = l.game = at;
    l.scene = scene;
    return l;
  }
  void enter(const std::string& name, double at) {
    // The name is set before the line is added, so the Scene line itself already carries the scene
    // being entered.
    scene = name;
    add(HostReportDir::Scene, at);
  }
  // A card of 0 means the call showed no card. Calls given the same nonzero number share one card.
  HostReportLine& call(double at, const std::string& method, const std::string& result, int card = 0) {
    HostReportLine& l = add(HostReportDir::Call, at);
    l.method = method;
    l.result = result;
    l.card = card;
    if (card) l.seconds = 1.2;
    return l;
  }
  // Hands back the line it was given, so that it can wrap call() and still let the caller set args
  // in the same statement. Without a control the summary names the asker by object and kind, as in
  // "Zone (DeadScript)".
  static HostReportLine& by(HostReportLine& l, const std::string& object, const std::string& kind, const std::string& control = "") {
    l.object = object;
    l.kind = kind;
    l.control = control;
    return l;
  }
  void message(double at, const std::string& to, const std::string& method, const std::string& result) {
    HostReportLine& l = add(HostReportDir::Message, at);
    l.to = to;
    l.method = method;
    l.result = result;
  }
  void host(double at, const std::string& result) {
    HostReportLine& l = add(HostReportDir::Host, at);
    l.method = "ShowVideo";
    l.result = result;
  }
};

// The first two strings are the same receiver and method that the message at 5 s carries in
// sampleRun.
const std::vector<std::string> kVideoArgs{"QV_RewardManager", "RewardCallBack", ""};

/// Scene A (0-4 s): a card shared by two calls, a call held back, a video offered, rewarded once
/// the game is in scene B. Scene B (4-120 s): three more cards, a video that failed, one closed
/// without its reward, a message nobody took.
RunLines sampleRun() {
  RunLines r;
  r.enter("A", 0);
  RunLines::by(r.call(1, "ShowADOnPause", "card", 1), "LevelManager", "LevelManager", "PauseBtn");
  RunLines::by(r.call(1, "ShowADOnFinish", "card", 1), "Zone", "DeadScript");
  RunLines::by(r.call(2, "ShowADOnBack", "paced"), "Player", "PlayerController");
  RunLines::by(r.call(3, "ShowVideo", "video"), "LevelManager", "LevelManager", "VideoBtn").args = kVideoArgs;
  r.enter("B", 4);
  // Arrives one second after the change of scene: the message counts among B's messages, while the
  // reward goes to the scene that offered the video at 3 s.
  r.message(5, "QV_RewardManager", "RewardCallBack", "delivered");
  RunLines::by(r.call(34, "ShowADOnAnyWhere", "card", 2), "NextBtn", "Button", "NextBtn");
  // Made without by(), so it has no object, kind or control and is listed under the asker
  // "(none)".
  r.call(40, "ShowVideo", "failed").args = kVideoArgs;
  RunLines::by(r.call(50, "ShowADOnAnyWhere", "card", 3), "NextBtn", "Button", "NextBtn");
  RunLines::by(r.call(100, "ShowVideo", "video"), "LevelManager", "LevelManager", "VideoBtn").args = kVideoArgs;
  RunLines::by(r.call(110, "ShowADOnAnyWhere", "card", 4), "HomeBtn", "Button", "HomeBtn");
  // Ends the video offered at 100 s, although a card call at 110 s lies between the two lines.
  r.host(111, "closed without reward");
  r.message(112, "QV_EmailManager", "setEmail", "ignored");
  // The end line closes the last scene: B lasts from 4 to 120 s, which is the 116 s expected
  // below.
  r.add(HostReportDir::End, 120);
  return r;
}

TEST(HostReportSummary, CountsEachSceneAsTheRulesSay) {
  HostReportSummary summary;
  summary.add(sampleRun().lines);
  ASSERT_EQ(summary.scenes().size(), 2u);
  const HostSceneSummary& a = summary.scenes()[0];
  EXPECT_EQ(a.scene, "A");
  EXPECT_DOUBLE_EQ(a.seconds, 4);
  EXPECT_EQ(a.calls, (std::map<std::string, int>{{"ShowADOnPause", 1}, {"ShowADOnFinish", 1}, {"ShowADOnBack", 1}, {"ShowVideo", 1}}));
  EXPECT_EQ(a.callCount, 4);
  EXPECT_EQ(a.cards, 1);  // two calls, one card
  EXPECT_EQ(a.paced, 1);
  EXPECT_EQ(a.videos, 1);
  EXPECT_EQ(a.rewarded, 1);  // answered in B, offered in A
  // The two calls sharing card 1 must not produce a gap of 0 between them.
  EXPECT_TRUE(a.cardGaps.empty());
  EXPECT_FALSE(a.shortestGap());
  EXPECT_EQ(a.askers, (std::map<std::string, int>{
                          {"PauseBtn", 1}, {"Zone (DeadScript)", 1}, {"Player (PlayerController)", 1}, {"VideoBtn", 1}}));

  const HostSceneSummary& b = *summary.scene("B");
  EXPECT_DOUBLE_EQ(b.seconds, 116);
  EXPECT_EQ(b.callCount, 5);
  EXPECT_EQ(b.failed, 1);
  EXPECT_EQ(b.cards, 3);
  // Gaps run from one new card to the next: 34 - 1 = 33, 50 - 34 = 16 and 110 - 50 = 60.
  EXPECT_EQ(b.cardGaps, (std::vector<double>{33, 16, 60}));  // the first from A's card
  EXPECT_EQ(b.shortestGap(), 16);
  // The middle of 16, 33 and 60 once sorted; in the order recorded the middle value would be 16.
  EXPECT_EQ(b.medianGap(), 33);
  EXPECT_EQ(b.videos, 2);
  EXPECT_EQ(b.rewarded, 0);
  EXPECT_EQ(b.unrewarded, 1);  // the one that went through; the failed one is not waited for
  EXPECT_EQ(b.messages, 2);
  EXPECT_EQ(b.ignoredMessages, 1);
  // Higher counts come first and equal counts go by name, so "(none)" precedes HomeBtn. VideoBtn
  // also asked once but falls outside the three requested.
  EXPECT_EQ(b.topAskers(3), (std::vector<std::pair<std::string, int>>{{"NextBtn", 2}, {"(none)", 1}, {"HomeBtn", 1}}));

  const HostSceneSummary& all = summary.all();
  EXPECT_DOUBLE_EQ(all.seconds, 120);
  EXPECT_EQ(all.callCount, a.callCount + b.callCount);
  EXPECT_EQ(all.cards, 4);
  EXPECT_EQ(all.rewarded, 1);
  EXPECT_EQ(all.unrewarded, 1);
}

TEST(HostReportSummary, RunsAddUpAndTheTimeBetweenCardsStaysWithinARun) {
  RunLines second;
  second.enter("B", 0);
  // Card numbers start again at 1 in a new run, so cards of different runs must not be merged: B
  // has 3 + 2 = 5.
  second.call(10, "ShowADOnPause", "card", 1);
  second.call(30, "ShowADOnPause", "card", 2);
  second.add(HostReportDir::End, 40);
  HostReportSummary summary;
  summary.add(sampleRun().lines);
  summary.add(second.lines);
  EXPECT_EQ(summary.runs(), 2);
  EXPECT_DOUBLE_EQ(summary.seconds(), 160);
  const HostSceneSummary& b = *summary.scene("B");
  EXPECT_EQ(b.cards, 5);
  EXPECT_EQ(b.cardGaps, (std::vector<double>{33, 16, 60, 20}));  // none from the first run's last card
  EXPECT_EQ(b.shortestGap(), 16);
  // With an even number of gaps the median is the mean of the middle two: 16, 20, 33, 60 gives (20
  // + 33) / 2.
  EXPECT_EQ(b.medianGap(), 26.5);
  EXPECT_EQ(b.calls.at("ShowADOnPause"), 2);
  // 116 s from the sample run and 40 s from the second.
  EXPECT_DOUBLE_EQ(b.seconds, 156);
}

/// The whitespace-separated words of the line of `text` that starts with `first` (after spaces).
std::vector<std::string> row(const std::string& text, const std::string& first, int skip = 0) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> out;
    for (std::string w; words >> w;) out.push_back(w);
    // The counter drops only when the first word matches, because && stops before it otherwise;
    // skip is thus the number of matching rows to pass over.
    if (!out.empty() && out[0] == first && skip-- == 0) return out;
  }
  // With no matching row the result is empty, so the caller's comparison fails instead of reading
  // a missing row.
  return {};
}

TEST(HostReportSummary, TheTableShowsTheCountsPerScene) {
  HostReportSummary summary;
  summary.add(sampleRun().lines);
  const std::string table = summary.table();
  // The 9 calls are 4 in A and 5 in B; both messages arrived in B.
  EXPECT_EQ(table.substr(0, table.find('\n')), "Host report: 1 run, 120.0 s; 9 calls, 2 messages");
  // scene, time, calls, failed, cards, paced, videos, rewarded, no reward, gap min, median, messages, ignored
  EXPECT_EQ(row(table, "B"), (std::vector<std::string>{"B", "116.0", "s", "5", "1", "3", "0", "2", "0", "1", "16.0", "s",
                                                       "33.0", "s", "2", "1"}));
  // The method was not called in A, which the table shows as a dash rather than 0; the other
  // columns are B and the total.
  EXPECT_EQ(row(table, "ShowADOnAnyWhere"), (std::vector<std::string>{"ShowADOnAnyWhere", "-", "3", "3"}));
  // Searches the raw text, since row() splits at spaces and would hide a change in padding or in
  // the commas.
  EXPECT_NE(table.find("\nB    NextBtn 2, (none) 1, HomeBtn 1\n"), std::string::npos) << table;
}

TEST(HostReportSummary, TwoSetsComparedGiveTheDifferenceOfTheirCounts) {
  RunLines variant = sampleRun();
  for (HostReportLine& l : variant.lines) {
    // An exact comparison is fine here, because 50 was stored from the same literal and not
    // computed.
    if (l.dir == HostReportDir::Call && l.real == 50) {  // this control now only asks for a game operation
      l.method = "ShowADOnPlay";
      l.result = "paced";
      // Without card 3 the gaps of B become 34 - 1 = 33 and 110 - 34 = 76, so the shortest is 33
      // and the median (33 + 76) / 2 = 54.5.
      l.card = 0;
    }
  }
  HostReportSummary first, second;
  first.add(sampleRun().lines);
  second.add(variant.lines);
  std::vector<std::string> b;
  for (const HostCountPair& p : compareCounts(first, second)) {
    if (p.scene != "B") continue;
    // std::to_string prints six decimals, so four characters give "5.00" or "16.0", and "-1.0"
    // when a sign takes one of them.
    std::string s = p.count + " " + (p.first ? std::to_string(*p.first).substr(0, 4) : "-") + " " +
                    (p.second ? std::to_string(*p.second).substr(0, 4) : "-");
    if (p.difference()) s += " " + std::to_string(*p.difference()).substr(0, 4);
    b.push_back(s);
  }
  // One call was replaced and none removed, so the total stays 5 while one card moves over to the
  // paced count.
  EXPECT_EQ(b, (std::vector<std::string>{"calls 5.00 5.00 0.00", "ShowADOnPlay 0.00 1.00 1.00", "ShowADOnAnyWhere 3.00 2.00 -1.0",
                                         "ShowVideo 2.00 2.00 0.00", "failed 1.00 1.00 0.00", "cards 3.00 2.00 -1.0",
                                         "paced 0.00 1.00 1.00", "videos 2.00 2.00 0.00", "no reward 1.00 1.00 0.00",
                                         "messages 2.00 2.00 0.00", "card gap min 16.0 33.0 17.0",
                                         "card gap median 33.0 54.5 21.5"}));
  const std::string text = compareSummaries(first, second);
  EXPECT_EQ(row(text, "ShowADOnPlay"), (std::vector<std::string>{"ShowADOnPlay", "0", "1", "+1"}));
  EXPECT_EQ(row(text, "all"), (std::vector<std::string>{"all", "calls", "9", "9", "0"}));
  // Passes over two rows whose first word is exactly "card"; rows starting with "cards" do not
  // count as matches.
  EXPECT_EQ(row(text, "card", 2), (std::vector<std::string>{"card", "gap", "min", "16.0", "s", "33.0", "s", "+17.0", "s"}));
}

TEST(HostReportSummary, TheTableAndTimelineGoBesideTheReport) {
  EXPECT_EQ(summaryFileOf("out/run.jsonl"), std::filesystem::path("out/run.summary.txt"));
  EXPECT_EQ(timelineFileOf("out/run.jsonl"), std::filesystem::path("out/run.timeline.svg"));
  // A name without an extension gets the suffix appended, where ".jsonl" is replaced.
  EXPECT_EQ(summaryFileOf("run"), std::filesystem::path("run.summary.txt"));
  test::TempDir dir;
  const RunLines run = sampleRun();
  // The path only supplies the folder and base name; run.jsonl itself is not there and need not
  // be.
  ASSERT_TRUE(writeReportCompanions(run.lines, dir.path() / "run.jsonl"));
  HostReportSummary summary;
  summary.add(run.lines);
  std::ifstream table(dir.path() / "run.summary.txt");
  std::stringstream text;
  text << table.rdbuf();
  EXPECT_EQ(text.str(), summary.table());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "run.timeline.svg"));
  // The folder "missing" does not exist and is not created, so the call reports failure.
  EXPECT_FALSE(writeReportCompanions(run.lines, dir.path() / "missing/run.jsonl"));
}

}  // namespace
}  // namespace jr
