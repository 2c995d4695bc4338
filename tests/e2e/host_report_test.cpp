// The host report of whole-game playthroughs: exactly the host traffic the log shows, in its
// order, with the right scenes and callers, without changing the log; its summary; its timeline in
// a real renderer, also for ten minutes of play; two btnManager.json variants compared by the
// reader program; the game program writing it all with and without a host.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "e2e/playthrough.h"
#include "engine/json.h"
#include "host/host_report.h"
#include "host/host_report_summary.h"
#include "host/host_timeline.h"
#include "support/svg_render.h"
#include "support/test_world.h"

namespace jr::e2e {
namespace {

// Plays one script through the game, in this process or by running the built programs, and checks
// what the host report says about it. The central check turns the log and the report into the same
// wording, so comparing two vectors shows a lost, extra or reordered entry. play() supplies both
// as copies; the later tests feed the report lines to the summary, the timeline and the reader
// program. Expected callers come from the shipped button list, and expected counts are made here
// straight from the lines, not taken from the class under test.
const std::filesystem::path kScript = std::filesystem::path(JR_E2E_DIR) / "playthrough.script";

// A newline at the end adds no empty last element: "a\nb\n" gives two lines, while an empty line
// in the middle is kept.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct Played {
  std::vector<std::string> log;
  std::vector<HostReportLine> report;  // empty when played without one
};

// Each run gets its own temporary data folder, so nothing saved by one play can change the next,
// and runs with the same script can be compared line by line.
Played play(const std::filesystem::path& assets, const std::filesystem::path& script, bool report) {
  test::TempDir data;
  Playthrough game(assets, data.path());
  // Asking for the system is what adds it to the world, so the returned reference is not needed.
  // It has to happen before run() for the report to see the first scene start.
  if (report) game.world().system<HostReport>();
  const std::string error = game.run(script);
  EXPECT_EQ(error, "") << script;
  Played p;
  p.log = game.log();
  // findSystem() gives null when the run was made without a report, and p.report then stays empty.
  // finish() comes before the copy because the tests expect the End line as the last one.
  if (HostReport* r = game.world().findSystem<HostReport>()) {
    EXPECT_TRUE(r->finish());
    p.report = r->lines();
  }
  return p;
}

// The simulator's text of a string and of a call, as its log lines have them: "a", M("a", "b").
std::string quoteArg(const std::string& s) {
  std::string out = "\"";
  // Only the quote and the backslash get a backslash in front: a"b becomes "a\"b". Other bytes,
  // those of Chinese text included, pass unchanged.
  for (char c : s) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
  return out + "\"";
}
// An empty argument list gives M() with nothing between the brackets.
std::string callText(const std::string& method, const std::vector<std::string>& args) {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + quoteArg(args[i]);
  return out + ")";
}

// The host traffic as the log shows it ("host: ..." lines), and as the report does, in the same words.
std::vector<std::string> trafficInLog(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& l : log) {
    // rfind with position 0 tests the start of the line only, and substr(6) drops the six
    // characters of "host: ".
    if (l.rfind("host: ", 0) == 0) out.push_back(l.substr(6));
  }
  return out;
}
// Builds the log's wording from the fields of the report. Scene and End lines are passed over, and
// so are Host lines with another result, so they take no part in the comparison.
std::vector<std::string> trafficInReport(const std::vector<HostReportLine>& report) {
  std::vector<std::string> out;
  for (const HostReportLine& l : report) {
    if (l.dir == HostReportDir::Call) {
      // A failed call still counts as traffic and gets the ending the log gives it, so a call that
      // found no method differs from one that was answered.
      out.push_back(callText(l.method, l.args) + (l.result == "failed" ? " - no such method" : ""));
    } else if (l.dir == HostReportDir::Message) {
      out.push_back("answer " + l.to + "." + l.method + "(" + quoteArg(l.value) + ")");
    } else if (l.dir == HostReportDir::Host && l.result == "closed without reward") {
      out.push_back("video closed without a reward");
    }
  }
  return out;
}

// The names in the lists of the advertisement button list `assets`/resources/btnManager.json.
std::vector<std::set<std::string>> buttonLists(const std::filesystem::path& assets) {
  const Json j = parseJsonText(test::readText(assets / "resources" / "btnManager.json"), "btnManager.json");
  std::vector<std::set<std::string>> out;
  // The same key is used at two levels: the outer array holds objects, and each of these has its
  // own array of names under it. The order of the outer array is kept because callers pick lists
  // by position.
  for (const Json& list : j.at("按钮列表")) {
    std::set<std::string> names;
    for (const Json& n : list.at("按钮列表")) names.insert(n.get<std::string>());
    out.push_back(names);
  }
  return out;
}

// Two plays of one script, one with the report and one without, must leave identical logs. The
// report of the first is then checked in three passes: its traffic against the log, its scene on
// each line, and the caller of each request.
TEST(HostReportOfThePlaythrough, HasExactlyTheHostTrafficOfTheLogWithItsScenesAndCallersAndLeavesTheLogAlone) {
  const Played with = play(test::assetDir(), kScript, true);
  const Played without = play(test::assetDir(), kScript, false);
  // The sizes are asserted first, so the loop below cannot index past the end of the shorter log.
  ASSERT_EQ(with.log.size(), without.log.size());
  for (std::size_t i = 0; i < with.log.size(); ++i) ASSERT_EQ(with.log[i], without.log[i]) << "log line " << i;

  const std::vector<std::string> inLog = trafficInLog(with.log);
  // Without a lower bound, two empty lists would count as equal and the next check would prove
  // nothing.
  ASSERT_GT(inLog.size(), 20u);
  EXPECT_EQ(trafficInReport(with.report), inLog);

  // The scenes, in the order the story goes; every line in the scene last started.
  std::vector<std::string> scenes;
  for (const HostReportLine& l : with.report) {
    if (l.dir == HostReportDir::Scene) scenes.push_back(l.scene);
    // The report has to open with a Scene line; stopping here also keeps back() from being called
    // on an empty vector.
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(l.scene, scenes.back()) << toReportText(l);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Home", "Level1", "Level2", "Home", "Tutorial"}));
  EXPECT_EQ(with.report.back().dir, HostReportDir::End);

  // Who asked, as the game's rules say.
  const std::vector<std::set<std::string>> lists = buttonLists(test::assetDir());
  // Lists are chosen by position, counted from 0, so reordering btnManager.json changes what these
  // checks mean. at() throws if the file has too few lists.
  const std::set<std::string>& gameOperation = lists.at(5);
  const std::set<std::string>& rewarded = lists.at(6);
  const std::map<std::string, std::pair<std::string, std::string>> setUp{
      {"SetEmail", {"QV_EmailManager", "EmailManager"}},
      {"SetMoreGame", {"QV_MoreGameManager", "MoreGameManager"}},
      {"SetPolicy", {"QV_PolicyManager", "PolicyManager"}}};
  int buttonCalls = 0;
  for (const HostReportLine& l : with.report) {
    if (l.dir != HostReportDir::Call) continue;
    const std::string at = toReportText(l);
    // Button lines are handled before the method names are looked at, because "ShowADOnAnyWhere"
    // can come from a button or from LevelManager and the two have different rules.
    if (l.kind == "Button") {
      // A press that the button registry turned into a request: the pressed control made it.
      ++buttonCalls;
      EXPECT_EQ(l.control, l.object) << at;
      if (l.method == "ShowADOnPlay") {
        EXPECT_TRUE(gameOperation.count(l.control)) << at;
      } else if (l.method == "ShowADOnAnyWhere") {
        // The general request is the expected one for a name found in none of the lists 5, 6 and
        // 7.
        EXPECT_FALSE(gameOperation.count(l.control) || rewarded.count(l.control) || lists.at(7).count(l.control)) << at;
      } else {
        ADD_FAILURE() << "a button asked for " << at;
      }
    } else if (l.method == "ShowADOnFinish") {
      EXPECT_EQ(l.kind, "DeadScript") << at;  // the death zone the player fell into
      EXPECT_TRUE(l.control.empty()) << at;
    } else if (l.method == "ShowADOnBack") {
      EXPECT_EQ(l.kind, "PlayerController") << at;
    } else if (l.method == "ShowVideo") {
      EXPECT_EQ(l.kind, "LevelManager") << at;
      EXPECT_TRUE(rewarded.count(l.control)) << at;  // the revive-by-video button
      EXPECT_EQ(l.scene, "Level1") << at;
    } else if (l.method == "ShowADOnAnyWhere") {
      EXPECT_EQ(l.kind, "LevelManager") << at;  // the success animation
    } else if (l.method == "ShowADOnStart") {
      EXPECT_EQ(l.scene, "Home") << at;
      EXPECT_FALSE(l.control.empty()) << at;
    } else if (auto it = setUp.find(l.method); it != setUp.end()) {
      // The object and its kind are compared as a pair, so the right kind on the wrong object
      // fails too.
      EXPECT_EQ(std::make_pair(l.object, l.kind), it->second) << at;
      EXPECT_EQ(l.scene, "Home") << at;
    } else if (l.method != "ShowOPPO" && l.method != "ShowVIVO") {
      // Any method without a rule above fails the test, so a new host request needs its expected
      // caller added here. "ShowOPPO" and "ShowVIVO" are let through with no check of who asked.
      ADD_FAILURE() << "unexpected call " << at;
    }
  }
  // Makes sure the button rules in the loop were really exercised.
  EXPECT_GT(buttonCalls, 3);
  for (const HostReportLine& l : with.report) {
    if (l.dir == HostReportDir::Message) {
      EXPECT_EQ(l.object, l.to) << toReportText(l);
    }
  }
}

// The same report is counted twice, by HostReportSummary and by the plain loop here, and the two
// must agree for single scenes and for the whole run.
TEST(HostReportOfThePlaythrough, ItsSummaryAgreesWithItsLines) {
  const Played p = play(test::assetDir(), kScript, true);
  HostReportSummary summary;
  summary.add(p.report);
  // Counted here straight from the lines.
  std::map<std::string, std::map<std::string, int>> calls;
  std::map<std::string, std::set<int>> cards;
  std::map<std::string, int> paced, videos;
  int messages = 0, rewards = 0, callCount = 0;
  for (const HostReportLine& l : p.report) {
    if (l.dir == HostReportDir::Call) {
      // Keyed by scene name, so the two visits to "Home" in this playthrough add up in one entry.
      ++calls[l.scene][l.method];
      ++callCount;
      // A set of card numbers, because calls that carry the same card number must count as one
      // card: numbers 1, 1 and 2 make two cards.
      if (l.result == "card") cards[l.scene].insert(l.card);
      if (l.result == "paced") ++paced[l.scene];
      if (l.method == "ShowVideo") ++videos[l.scene];
    } else if (l.dir == HostReportDir::Message) {
      ++messages;
      if (l.method == "RewardCallBack") ++rewards;
    }
  }
  // calls has a key only for scenes with at least one call, so the summary must list exactly as
  // many scenes.
  ASSERT_EQ(summary.scenes().size(), calls.size());
  for (const HostSceneSummary& s : summary.scenes()) {
    EXPECT_EQ(s.calls, calls[s.scene]) << s.scene;
    // operator[] adds an empty entry for a scene that had no card, which then compares as 0; the
    // same holds for the paced calls and videos below.
    EXPECT_EQ(s.cards, static_cast<int>(cards[s.scene].size())) << s.scene;
    EXPECT_EQ(s.paced, paced[s.scene]) << s.scene;
    EXPECT_EQ(s.videos, videos[s.scene]) << s.scene;
  }
  EXPECT_EQ(summary.all().callCount, callCount);
  EXPECT_EQ(summary.all().messages, messages);
  EXPECT_EQ(summary.all().rewarded, rewards);
  EXPECT_EQ(rewards, 1);
  EXPECT_NEAR(summary.seconds(), p.report.back().real - p.report.front().real, 1e-9);  // from the first scene on
}

TEST(HostReportOfThePlaythrough, ItsTimelineOpensInARealRenderer) {
  const Played p = play(test::assetDir(), kScript, true);
  test::TempDir dir;
  const auto svg = dir.path() / "playthrough.timeline.svg";
  ASSERT_TRUE(writeReportFile(svg, hostTimelineSvg(p.report, "playthrough")));
  const Result<test::PixelSize> png = test::renderSvg(svg, dir.path() / "playthrough.png");
  ASSERT_TRUE(png) << png.error();
  // Only the size of the rendered picture is checked; the lower bounds catch a timeline that
  // collapsed to almost nothing.
  EXPECT_GT(png->width, 900);
  EXPECT_GT(png->height, 300);
}

/// The whole playthrough over and over for at least `seconds`, each round from the home scene.
std::filesystem::path loopedScript(const test::TempDir& dir, double seconds) {
  std::vector<std::pair<double, std::string>> events;
  std::istringstream in(test::readText(kScript));
  double last = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double t = 0;
    std::string rest;
    // Drops empty lines, comments, lines that do not begin with a time, and "quit", which would
    // otherwise end the run in the first round.
    if (line.empty() || line[0] == '#' || !(fields >> t) || !std::getline(fields >> std::ws, rest) || rest == "quit") continue;
    events.emplace_back(t, rest);
    last = std::max(last, t);
  }
  // Events are moved 0.5 s into their round, so 2.5 s remain between the last event and the next
  // round. With a last event at 100 s a round takes 103 s, and 600 s need six rounds, starting at
  // 0 to 515.
  const double round = last + 3;
  std::ostringstream out;
  double start = 0;
  for (; start < seconds; start += round) {
    // The first round needs no load, since the game starts in the home scene by itself.
    if (start > 0) out << start << " load 0\n";
    for (const auto& [t, what] : events) out << start + t + 0.5 << " " << what << "\n";
  }
  // start is now the first round start not below `seconds`, 618 in the example above, so the run
  // ends at 619 and is longer than asked for.
  out << start + 1 << " quit\n";
  return dir.write("looped.script", out.str());
}

TEST(HostReportOfThePlaythrough, TenMinutesOfPlayStillMakeOneReadablePicture) {
  test::TempDir dir;
  const Played p = play(test::assetDir(), loopedScript(dir, 600), true);
  ASSERT_GE(p.report.back().real, 600);
  EXPECT_EQ(trafficInReport(p.report), trafficInLog(p.log));
  HostReportSummary summary;
  summary.add(p.report);
  EXPECT_GT(summary.all().cards, 5);  // the pacing lets some through over ten minutes
  const std::string svg = hostTimelineSvg(p.report, "ten minutes");
  const auto file = dir.path() / "ten.svg";
  ASSERT_TRUE(writeReportFile(file, svg));
  const Result<test::PixelSize> png = test::renderSvg(file, dir.path() / "ten.png");
  ASSERT_TRUE(png) << png.error();
  EXPECT_LE(png->width, 2070);  // squeezed into one screen's width, whatever the length
  EXPECT_LE(png->height, 600);  // a lane per method, not per call
}

/// A copy of the shipped assets whose btnManager.json files no control as a game operation:
/// every press the registry made a "ShowADOnPlay" asks for "ShowADOnAnyWhere" instead.
std::filesystem::path variantAssets(const test::TempDir& dir) {
  const auto assets = dir.path() / "assets";
  std::filesystem::copy(test::assetDir(), assets, std::filesystem::copy_options::recursive);
  Json lists = parseJsonText(test::readText(assets / "resources" / "btnManager.json"), "btnManager.json");
  // The list is emptied, not removed: removing it would move the later lists down one place and
  // change the meaning of positions 6 and 7 as well.
  lists["按钮列表"][5]["按钮列表"] = Json::array();
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // game reads it.
  std::ofstream(assets / "resources" / "btnManager.json") << lists.dump(2);
  return assets;
}

struct ProgramRun {
  int code = -1;
  std::string out, err;
};
// `name` keeps the output files of several runs in one folder apart.
ProgramRun runProgram(const std::string& command, const test::TempDir& dir, const std::string& name) {
  const auto out = dir.path() / (name + ".out"), err = dir.path() / (name + ".err");
  ProgramRun r;
  const int status = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
  // std::system returns a wait status, from which the exit code has to be unpacked. An end that
  // was no normal exit becomes -1, which equals none of the expected codes.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = test::readText(out);
  r.err = test::readText(err);
  return r;
}

/// The words of the row `count` under the scene `scene` of the reader's comparison.
std::vector<std::string> comparedRow(const std::string& text, const std::string& scene, const std::string& count) {
  bool inScene = false;
  for (const std::string& line : linesOf(text)) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // The space after the name keeps "Level1" from matching a longer name that begins the same
    // way. An indented or empty line stays in the current scene; any other line ends it.
    if (line.rfind(scene + " ", 0) == 0) inScene = true;
    else if (!line.empty() && line[0] != ' ') inScene = false;
    if (inScene && !words.empty()) {
      // A row can stand on the same line as its scene: "all calls 30 30 0" loses "all" and is then
      // found as "calls".
      if (words[0] == scene) words.erase(words.begin());
      if (!words.empty() && words[0] == count) return words;
    }
  }
  return {};
}

// Emptying one list must move requests from one method to another without changing their total,
// first in the reports themselves and then in the table the reader prints.
TEST(HostReportOfThePlaythrough, TheReaderComparesTwoButtonListsOverTheSameRun) {
  test::TempDir dir;
  const Played base = play(test::assetDir(), kScript, true);
  const Played variant = play(variantAssets(dir), kScript, true);
  auto count = [](const Played& p, const std::string& method, bool byButtons) {
    int n = 0;
    // The condition adds 1 or 0 for a line. With byButtons set, only requests that came from a
    // button press are counted.
    for (const HostReportLine& l : p.report) n += l.dir == HostReportDir::Call && l.method == method && (!byButtons || l.kind == "Button");
    return n;
  };
  const int moved = count(base, "ShowADOnPlay", true);
  ASSERT_GT(moved, 0);
  EXPECT_EQ(count(variant, "ShowADOnPlay", true), 0);
  // All callers are counted here, since LevelManager uses this method too. If the base has 7
  // button requests for "ShowADOnPlay" and 5 for "ShowADOnAnyWhere", the variant must have 12 of
  // the latter.
  EXPECT_EQ(count(variant, "ShowADOnAnyWhere", false), count(base, "ShowADOnAnyWhere", false) + moved);

  std::string baseText, variantText;
  for (const HostReportLine& l : base.report) baseText += toReportText(l) + "\n";
  for (const HostReportLine& l : variant.report) variantText += toReportText(l) + "\n";
  const auto a = dir.write("base.jsonl", baseText), b = dir.write("variant.jsonl", variantText);
  const ProgramRun r = runProgram(std::string(JR_REPORT_PROGRAM) + " " + a.string() + " --versus " + b.string(), dir, "compare");
  ASSERT_EQ(r.code, 0) << r.err;
  // std::to_string writes no plus sign, but the table does: 3 becomes "+3", -3 stays "-3" and 0
  // stays "0".
  const auto signedCount = [](int d) { return d > 0 ? "+" + std::to_string(d) : std::to_string(d); };
  // From here on `play` is this count and hides the function of the same name.
  const int play = count(base, "ShowADOnPlay", false), anyWhere = count(base, "ShowADOnAnyWhere", false);
  EXPECT_EQ(comparedRow(r.out, "all", "ShowADOnPlay"),
            (std::vector<std::string>{"ShowADOnPlay", std::to_string(play), std::to_string(play - moved), signedCount(-moved)}))
      << r.out;
  EXPECT_EQ(comparedRow(r.out, "all", "ShowADOnAnyWhere"),
            (std::vector<std::string>{"ShowADOnAnyWhere", std::to_string(anyWhere), std::to_string(anyWhere + moved),
                                      signedCount(moved)}))
      << r.out;
  EXPECT_EQ(comparedRow(r.out, "all", "calls")[3], "0") << r.out;  // the same presses, other requests

  // A damaged report is refused with its line.
  const auto damaged = dir.write("damaged.jsonl", baseText.substr(0, baseText.find('\n') + 1) + "{\"real\": 1,\n");
  const ProgramRun refused = runProgram(std::string(JR_REPORT_PROGRAM) + " " + a.string() + " " + damaged.string(), dir, "damaged");
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find(damaged.string() + ":2: "), std::string::npos) << refused.err;
  // Nothing is printed for the intact first report either.
  EXPECT_EQ(refused.out, "");
}

// Runs the built game once with the simulated host and once with --no-host, then reads back the
// files it wrote. Both runs must produce report, summary and timeline.
TEST(HostReportProgram, TheGameWritesTheReportItsSummaryAndTimelineAlsoWithoutAHost) {
  test::TempDir dir;
  for (const bool host : {true, false}) {
    const auto report = dir.path() / (host ? "run.jsonl" : "nohost.jsonl");
    const ProgramRun r = runProgram(std::string(JR_JUMPRUN) + " --headless --script " + kScript.string() + " --data-dir " +
                                        (dir.path() / (host ? "data" : "data-nohost")).string() + " --host-report " +
                                        report.string() + (host ? "" : " --no-host"),
                                    dir, host ? "run" : "nohost");
    ASSERT_EQ(r.code, 0) << r.err;
    const Result<std::vector<HostReportLine>> lines = readHostReport(report);
    ASSERT_TRUE(lines) << lines.error();
    HostReportSummary summary;
    summary.add(*lines);
    // Standard output: the log, then the summary, which is also the table beside the report.
    const std::string table = summary.table();
    // Asserted first because the subtraction below is unsigned and would wrap round if the output
    // were shorter than the table.
    ASSERT_GE(r.out.size(), table.size());
    EXPECT_EQ(r.out.substr(r.out.size() - table.size()), table);
    EXPECT_EQ(test::readText(summaryFileOf(report)), table);
    const Result<test::PixelSize> png = test::renderSvg(timelineFileOf(report), dir.path() / "run.png");
    EXPECT_TRUE(png) << (png ? "" : png.error());
    if (host) {
      // r.out also holds the summary table, but trafficInLog picks only lines that start with
      // "host: ".
      EXPECT_EQ(trafficInReport(*lines), trafficInLog(linesOf(r.out)));
    } else {
      // No host: every call is there, failed; the log has their failure lines instead.
      int failed = 0;
      for (const HostReportLine& l : *lines) {
        if (l.dir != HostReportDir::Call) continue;
        EXPECT_EQ(l.result, "failed");
        EXPECT_EQ(l.why, "no host activity");
        ++failed;
      }
      EXPECT_GT(failed, 20);
      // The summary's own count must match the number of Call lines, since each of them failed.
      EXPECT_EQ(summary.all().failed, failed);
    }
  }
  const ProgramRun bad = runProgram(std::string(JR_JUMPRUN) + " --headless --frames 1 --data-dir " + (dir.path() / "d").string() +
                                        " --host-report " + (dir.path() / "no/such/dir/r.jsonl").string(),
                                    dir, "bad");
  // The folder of the report does not exist and is not made by the program; it must exit with code
  // 2 and say why.
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("cannot write the host report"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace jr::e2e
