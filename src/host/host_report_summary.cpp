/*
 * Adds report lines up into per-scene counters and prints them as aligned text tables.
 * HostReportSummary::add first sums one run into a list of its own, then merges that into the
 * running totals per scene and into the "all" total, so several runs can be added one after
 * another. The table and the comparison read those totals without changing them.
 * writeReportCompanions ties it together for a single run: it sums the lines, writes the table,
 * then writes the timeline picture.
 */
#include "host/host_report_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/host_timeline.h"

namespace jr {

namespace {

// Columns of text: the first left-aligned, the others right-aligned, two spaces apart.
class TextTable {
 public:
  void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  /// The rows as text; the first `leftColumns` columns left-aligned.
  std::string render(std::size_t leftColumns = 1) const {
    // Two passes: the first finds the widest cell of each column, the second pads to it. Widths
    // are terminal columns from shownWidth, not bytes, so that scene names in wide characters
    // still line up.
    std::vector<std::size_t> width;
    for (const auto& r : rows_) {
      // Rows may differ in length; the list of widths grows to the longest row, and a shorter row
      // just ends early.
      if (width.size() < r.size()) width.resize(r.size(), 0);
      for (std::size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], shownWidth(r[i]));
    }
    std::string out;
    for (const auto& r : rows_) {
      std::string line;
      for (std::size_t i = 0; i < r.size(); ++i) {
        // Cannot go below zero: the first pass made width[i] at least as large as the width of
        // this very cell.
        const std::string pad(width[i] - shownWidth(r[i]), ' ');
        if (i) line += "  ";
        line += i < leftColumns ? r[i] + pad : pad + r[i];
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    return out;
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

std::string secondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

std::string gapText(const std::optional<double>& s) { return s ? secondsText(*s) : "-"; }

std::string signedText(double d, bool seconds) {
  // Differences that would round to zero are printed without a sign: -0.04 gives "0.0 s" and not
  // "-0.0 s". Counts are whole numbers, so for them this catches equality.
  if (std::fabs(d) < 0.05) return seconds ? "0.0 s" : "0";
  char buf[32];
  if (seconds) std::snprintf(buf, sizeof buf, "%+.1f s", d);
  else std::snprintf(buf, sizeof buf, "%+d", static_cast<int>(std::lround(d)));
  return buf;
}

std::string askerOf(const HostReportLine& l) {
  if (!l.control.empty()) return l.control;
  if (!l.object.empty()) return l.object + " (" + l.kind + ")";
  return "(none)";
}

std::string runsText(int runs, double seconds) {
  return std::to_string(runs) + (runs == 1 ? " run, " : " runs, ") + secondsText(seconds);
}

// The summary of the scene `name` in `scenes`, added at the end when there is none yet.
HostSceneSummary& sceneIn(std::vector<HostSceneSummary>& scenes, const std::string& name) {
  for (HostSceneSummary& s : scenes) {
    if (s.scene == name) return s;
  }
  // emplace_back may move the whole vector, so a reference returned earlier can dangle after a
  // call with a new name. Callers use the reference at once and fetch it again the next time.
  HostSceneSummary& s = scenes.emplace_back();
  s.scene = name;
  return s;
}

// The methods called in any of `scenes`, in the order of the host's method table.
std::vector<std::string> methodsOf(const std::vector<const HostSceneSummary*>& scenes) {
  std::vector<std::string> out;
  for (const HostSceneSummary* s : scenes) {
    for (const auto& [method, count] : s->calls) {
      if (std::find(out.begin(), out.end(), method) == out.end()) out.push_back(method);
    }
  }
  // The map of each scene is ordered by name and the scenes are walked one after another, so the
  // collected order means nothing until this sort.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return hostMethodBefore(a, b); });
  return out;
}

}  // namespace

std::optional<double> HostSceneSummary::shortestGap() const {
  if (cardGaps.empty()) return std::nullopt;
  return *std::min_element(cardGaps.begin(), cardGaps.end());
}

std::optional<double> HostSceneSummary::medianGap() const {
  if (cardGaps.empty()) return std::nullopt;
  // Sorts a copy, since cardGaps stays in the order the cards came. An even number of gaps takes
  // the mean of the middle two: 30, 10, 20, 40 sorts to 10, 20, 30, 40 and gives (20 + 30) / 2 =
  // 25.
  std::vector<double> sorted = cardGaps;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

std::vector<std::pair<std::string, int>> HostSceneSummary::topAskers(std::size_t n) const {
  std::vector<std::pair<std::string, int>> out(askers.begin(), askers.end());
  // The tie-break by name makes the order total, so equal counts come out the same way in every
  // table.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  if (out.size() > n) out.resize(n);
  return out;
}

// Leaves the scene name alone, which lets all_ take in any scene and still be called "all". Gaps
// are appended rather than reduced, so a median over several runs is taken from all their gaps and
// not from the medians of the runs.
void HostSceneSummary::add(const HostSceneSummary& o) {
  seconds += o.seconds;
  for (const auto& [method, count] : o.calls) calls[method] += count;
  callCount += o.callCount;
  failed += o.failed;
  cards += o.cards;
  paced += o.paced;
  videos += o.videos;
  rewarded += o.rewarded;
  unrewarded += o.unrewarded;
  messages += o.messages;
  ignoredMessages += o.ignoredMessages;
  cardGaps.insert(cardGaps.end(), o.cardGaps.begin(), o.cardGaps.end());
  for (const auto& [who, count] : o.askers) askers[who] += count;
}

const HostSceneSummary* HostReportSummary::scene(std::string_view name) const {
  for (const HostSceneSummary& s : scenes_) {
    if (s.scene == name) return &s;
  }
  return nullptr;
}

void HostReportSummary::add(const std::vector<HostReportLine>& run) {
  ++runs_;
  // The run is summed per scene on its own, then added to the totals.
  std::vector<HostSceneSummary> mine;
  auto named = [&mine](const std::string& name) -> HostSceneSummary& { return sceneIn(mine, name); };
  // These four start afresh for each run, so neither scene time nor a card gap reaches from one
  // run into the next.
  std::optional<std::string> current;
  double since = 0;
  std::optional<double> lastCardAt;
  int lastCard = -1;
  for (const HostReportLine& l : run) {
    // Time is booked when the scene name changes: the scene being left gets the span since its
    // first line. With A from 0 s, B from 12.5 s and a last line at 20 s, A gets 12.5 s here and B
    // gets 7.5 s after the loop.
    if (!current || *current != l.scene) {
      if (current) named(*current).seconds += l.real - since;
      current = l.scene;
      since = l.real;
    }
    HostSceneSummary& s = named(l.scene);
    switch (l.dir) {
      case HostReportDir::Call: {
        ++s.calls[l.method];
        ++s.callCount;
        ++s.askers[askerOf(l)];
        if (l.result == "failed") ++s.failed;
        if (l.result == "paced") ++s.paced;
        // A call with the number of the last card shares that card and is skipped; number 0 means
        // unnumbered and counts as a new card. Calls at 10 s and 10 s with card 1 and at 35 s with
        // card 2 make two cards and one gap of 25 s, measured from start to start, not from the
        // end of the first card.
        if (l.result == "card" && !(l.card > 0 && l.card == lastCard && lastCardAt)) {
          ++s.cards;
          if (lastCardAt) s.cardGaps.push_back(l.real - *lastCardAt);
          lastCardAt = l.real;
          lastCard = l.card;
        }
        if (l.method == "ShowVideo") ++s.videos;
        break;
      }
      case HostReportDir::Message:
        ++s.messages;
        if (l.result == "ignored") ++s.ignoredMessages;
        break;
      case HostReportDir::Host:
      case HostReportDir::Scene:
      case HostReportDir::End:
        break;
    }
  }
  // No later scene closes the last one, so it gets the time up to the last line of the run.
  if (current && !run.empty()) named(*current).seconds += run.back().real - since;
  // A video's reward, or its closing without one, belongs to the scene that offered it.
  for (const VideoEnd& v : videoEnds(run)) {
    // A video still playing at the end counts as offered, but as neither rewarded nor closed
    // without reward, so those two need not add up to the videos.
    if (!v.end) continue;
    HostSceneSummary& s = named(run[v.call].scene);
    ++(v.rewarded ? s.rewarded : s.unrewarded);
  }
  for (const HostSceneSummary& s : mine) {
    sceneIn(scenes_, s.scene).add(s);
    all_.add(s);
  }
}

std::string HostReportSummary::table() const {
  std::string out = "Host report: " + runsText(runs_, all_.seconds) + "; " + std::to_string(all_.callCount) + " calls, " +
                    std::to_string(all_.messages) + " messages\n\n";
  // Pointers into scenes_ and to all_; they hold because nothing is added while the table is
  // built. The total goes last, so it becomes the bottom row and the rightmost column.
  std::vector<const HostSceneSummary*> rows;
  for (const HostSceneSummary& s : scenes_) rows.push_back(&s);
  rows.push_back(&all_);

  TextTable overview;
  overview.row({"scene", "time", "calls", "failed", "cards", "paced", "videos", "rewarded", "no reward", "card gap min",
                "median", "messages", "ignored"});
  for (const HostSceneSummary* s : rows) {
    overview.row({s->scene, secondsText(s->seconds), std::to_string(s->callCount), std::to_string(s->failed),
                  std::to_string(s->cards), std::to_string(s->paced), std::to_string(s->videos), std::to_string(s->rewarded),
                  std::to_string(s->unrewarded), gapText(s->shortestGap()), gapText(s->medianGap()),
                  std::to_string(s->messages), std::to_string(s->ignoredMessages)});
  }
  out += overview.render();

  const std::vector<std::string> methods = methodsOf(rows);
  if (!methods.empty()) {
    TextTable perMethod;
    std::vector<std::string> head{"calls per method"};
    for (const HostSceneSummary* s : rows) head.push_back(s->scene);
    perMethod.row(head);
    for (const std::string& m : methods) {
      std::vector<std::string> r{m};
      for (const HostSceneSummary* s : rows) {
        auto it = s->calls.find(m);
        // A method is in the map only once it was called, so a missing entry is shown as "-"
        // rather than 0.
        r.push_back(it == s->calls.end() ? "-" : std::to_string(it->second));
      }
      perMethod.row(r);
    }
    out += "\n" + perMethod.render();
  }

  TextTable asked;
  for (const HostSceneSummary* s : rows) {
    std::string who;
    for (const auto& [name, count] : s->topAskers(3)) who += (who.empty() ? "" : ", ") + name + " " + std::to_string(count);
    asked.row({s->scene, who.empty() ? "-" : who});
  }
  out += "\nasked most\n" + asked.render(2);
  return out;
}

std::optional<double> HostCountPair::difference() const {
  if (!first || !second) return std::nullopt;
  return *second - *first;
}

std::vector<HostCountPair> compareCounts(const HostReportSummary& first, const HostReportSummary& second) {
  std::vector<std::string> names;
  // Scenes of the first summary keep their order; those found only in the second follow.
  for (const auto* summary : {&first, &second}) {
    for (const HostSceneSummary& s : summary->scenes()) {
      if (std::find(names.begin(), names.end(), s.scene) == names.end()) names.push_back(s.scene);
    }
  }
  std::vector<HostCountPair> out;
  auto sceneRows = [&out](const std::string& name, const HostSceneSummary& a, const HostSceneSummary& b) {
    // `always` keeps the "calls" row even at 0 against 0, so each scene has at least one row and
    // that row comes first.
    auto count = [&](const std::string& what, int x, int y, bool always = false, bool method = false) {
      if (x || y || always) out.push_back({name, what, x, y, false, method});
    };
    auto gap = [&](const std::string& what, const std::optional<double>& x, const std::optional<double>& y) {
      if (x || y) out.push_back({name, what, x, y, true});
    };
    count("calls", a.callCount, b.callCount, true);
    for (const std::string& m : methodsOf({&a, &b})) {
      auto get = [&m](const HostSceneSummary& s) {
        auto it = s.calls.find(m);
        return it == s.calls.end() ? 0 : it->second;
      };
      count(m, get(a), get(b), false, true);
    }
    count("failed", a.failed, b.failed);
    count("cards", a.cards, b.cards);
    count("paced", a.paced, b.paced);
    count("videos", a.videos, b.videos);
    count("rewarded", a.rewarded, b.rewarded);
    count("no reward", a.unrewarded, b.unrewarded);
    count("messages", a.messages, b.messages);
    gap("card gap min", a.shortestGap(), b.shortestGap());
    gap("card gap median", a.medianGap(), b.medianGap());
  };
  // Stands in for a scene that one side lacks: its counts are 0 and its gaps are none. A scene
  // with 4 calls in the second summary alone reads 0, 4, +4.
  const HostSceneSummary none;
  for (const std::string& name : names) {
    const HostSceneSummary* a = first.scene(name);
    const HostSceneSummary* b = second.scene(name);
    sceneRows(name, a ? *a : none, b ? *b : none);
  }
  sceneRows("all", first.all(), second.all());
  return out;
}

std::string compareSummaries(const HostReportSummary& first, const HostReportSummary& second) {
  std::string out = "Compared: first " + runsText(first.runs(), first.seconds()) + "; second " +
                    runsText(second.runs(), second.seconds()) + "; difference = second - first\n\n";
  TextTable t;
  t.row({"scene", "count", "first", "second", "difference"});
  std::string scene;
  for (const HostCountPair& p : compareCounts(first, second)) {
    auto shown = [&p](const std::optional<double>& v) {
      if (!v) return std::string("-");
      return p.seconds ? secondsText(*v) : std::to_string(static_cast<int>(std::lround(*v)));
    };
    const std::optional<double> d = p.difference();
    // The scene name is printed on its first row and left blank below; method names are indented
    // so they read as parts of "calls".
    t.row({p.scene == scene ? "" : p.scene, (p.method ? "  " : "") + p.count, shown(p.first), shown(p.second),
           d ? signedText(*d, p.seconds) : "-"});
    scene = p.scene;
  }
  return out + t.render(2);
}

std::filesystem::path summaryFileOf(const std::filesystem::path& report) {
  std::filesystem::path p = report;
  // Works on a copy because replace_extension changes the path itself. Only the last extension
  // goes: "run.1.jsonl" becomes "run.1.summary.txt".
  return p.replace_extension(".summary.txt");
}

std::filesystem::path timelineFileOf(const std::filesystem::path& report) {
  std::filesystem::path p = report;
  return p.replace_extension(".timeline.svg");
}

Result<> writeReportCompanions(const std::vector<HostReportLine>& lines, const std::filesystem::path& report) {
  HostReportSummary summary;
  summary.add(lines);
  // The table goes first; if it cannot be written, that error is returned and the timeline is not
  // attempted.
  if (Result<> written = writeReportFile(summaryFileOf(report), summary.table()); !written) return written;
  return writeReportFile(timelineFileOf(report), hostTimelineSvg(lines, report.filename().string()));
}

}  // namespace jr
