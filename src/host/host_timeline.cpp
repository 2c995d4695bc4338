/*
 * Draws one run as a self-contained SVG picture, returned as a string: real time runs left to
 * right, with a lane for the cards and one for each method called or sent as a message. Picture
 * works in two stages. Its constructor fixes the time scale and gathers scene bands, cards, videos
 * and lanes from the lines; draw then gives the lanes their heights and appends the elements from
 * back to front. Both stages share the scale through x() and w(), and hover texts are SVG title
 * elements.
 */
#include "host/host_timeline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace jr {

namespace {

// Geometry, in pixels.
constexpr double kLeft = 200;      // lane names
constexpr double kRight = 70;      // counts
constexpr double kTitle = 28;      // title line
constexpr double kSceneRow = 18;   // scene names
constexpr double kLane = 22;
constexpr double kAxis = 26;
constexpr double kLegendRow = 18;
constexpr double kPixelsPerSecond = 10;  // for short runs; long ones are squeezed into kMaxPlot
// Bounds for the plot alone, without the margins. At 10 pixels a second a 30 s run would take 300
// and is stretched to 720, a 100 s run takes 1000, and a 600 s run would take 6000 and is squeezed
// to 1800.
constexpr double kMinPlot = 720, kMaxPlot = 1800;
constexpr double kCharWidth = 6.4;       // of 11 px sans-serif text, for fitting names

constexpr const char* kCard = "#d62728";
constexpr const char* kPaced = "#8c8c8c";
constexpr const char* kVideo = "#2ca02c";
constexpr const char* kNoReward = "#ff7f0e";
constexpr const char* kVideoOpen = "#b5dfb5";
constexpr const char* kOther = "#1f77b4";
constexpr const char* kFailed = "#222222";

enum class Swatch { Bar, Tick, Cross, Dot };
struct LegendItem {
  std::string_view text;
  Swatch swatch;
  const char* colour;
  double size;  // bar height or tick length
};
// Colours and sizes repeat what drawMarks draws, so a change there needs one here. Sizes are full
// lengths while tick() takes half of one: the paced tick has 8 here and 4 there.
constexpr std::array<LegendItem, 7> kLegendItems{{
    {"card, as long as it shows", Swatch::Bar, kCard, 12},
    {"card held back by the pacing", Swatch::Tick, kPaced, 8},
    {"video until rewarded", Swatch::Bar, kVideo, 8},
    {"video closed without reward", Swatch::Bar, kNoReward, 8},
    {"other call", Swatch::Tick, kOther, 12},
    {"failed call", Swatch::Cross, kFailed, 6},
    {"host message (hollow: nobody took it)", Swatch::Dot, kOther, 6},
}};

// Makes text fit for both element content and quoted attributes. Scene names, arguments and
// message values come from the run, so any text taken from it has to pass through here once, on
// its way into the picture.
std::string esc(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // The cast matters where char is signed: bytes of UTF-8 characters would be negative, count
      // as below 0x20 and turn into spaces.
      default:
        // Control characters are not allowed in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') out += ' ';
        else out += c;
    }
  }
  return out;
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// With `minutes` 125 gives "2:05", otherwise 5 gives "5 s". The minute form drops fractions, so
// the callers pass whole seconds.
std::string clock(double seconds, bool minutes) {
  char buf[32];
  if (minutes) std::snprintf(buf, sizeof buf, "%d:%02d", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
  else std::snprintf(buf, sizeof buf, "%g s", seconds);
  return buf;
}

// `s` cut to at most `width` characters between characters, with "…" when cut.
std::string fitted(std::string_view s, double pixels) {
  // The width is in text columns: 48 pixels / 6.4 = 7.5, so 7. A band narrower than its margin
  // gives negative pixels; the clamp to 0 is needed because converting a negative double to an
  // unsigned type is undefined.
  const auto width = static_cast<std::size_t>(std::max(0.0, pixels / kCharWidth));
  if (shownWidth(s) <= width) return std::string(s);
  // Too narrow for a useful stub; the empty result tells drawBands to draw no name.
  if (width < 3) return "";
  std::string out;
  std::size_t w = 0;
  for (std::size_t i = 0; i < s.size();) {
    // Takes in the continuation bytes (10xxxxxx) of the character, so that a cut never splits one.
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    // A rough width from the lead byte: characters from U+1000 up count as two columns. Narrow
    // ones among them are overrated, which cuts the text a little early instead of letting it run
    // over.
    const std::size_t cw = static_cast<unsigned char>(s[i]) >= 0xE1 ? 2 : 1;
    // The extra 1 keeps room for the ellipsis. At width 7, "Level12345" keeps six letters and
    // becomes "Level1…".
    if (w + cw + 1 > width) break;
    out.append(s.substr(i, n));
    w += cw;
    i += n;
  }
  return out + "\xE2\x80\xA6";
}

std::string who(const HostReportLine& l) {
  std::string out;
  if (!l.object.empty()) out += " by " + l.object + " (" + l.kind + ")";
  if (!l.control.empty()) out += ", control " + l.control;
  return out;
}

// Plain text, not yet escaped; whoever puts it into the picture escapes it. A call reads like
// "41.2 s, Level1: ShowADOnPause() by LevelManager (LevelManager), control Btn_Pause: card 3".
std::string tooltip(const HostReportLine& l) {
  std::string out = num(l.real) + " s, " + l.scene + ": ";
  if (l.dir == HostReportDir::Message) {
    out += "message " + l.to + "." + l.method + "(\"" + l.value + "\") " + l.result;
    if (!l.object.empty()) out += " by " + l.object + " (" + l.kind + ")";
  } else {
    out += l.method + "(";
    for (std::size_t i = 0; i < l.args.size(); ++i) out += (i ? ", \"" : "\"") + l.args[i] + "\"";
    out += ")" + who(l) + ": " + l.result;
    if (l.card > 0) out += " " + std::to_string(l.card);
  }
  if (!l.why.empty()) out += " (" + l.why + ")";
  return out;
}

// One unbroken stay in a scene; a scene entered twice gets two bands.
struct Band {
  std::string scene;
  double from = 0, to = 0;
};
// One card on the screen, however many calls share it; `text` lists the methods of those calls.
struct Card {
  double at = 0, seconds = 0;
  int number = 0;
  std::string text;
};
// `call` points into the lines given to Picture. The defaults describe a video without an end, and
// collect replaces them when the run holds the line that ended it.
struct Video {
  const HostReportLine* call = nullptr;
  std::optional<double> end;
  const char* colour = kVideoOpen;
  std::string outcome = "still playing when the run ended";
};
// Told apart by method and direction together, so a call and a message of the same name get
// separate lanes. `y` is valid only once draw has set it.
struct Lane {
  std::string label;
  std::string method;
  bool message = false;
  int count = 0;
  double y = 0;  // top
};

// Keeps a reference to the lines, which must outlive it, and serves for a single draw, because
// draw hands out its text buffer.
class Picture {
 public:
  explicit Picture(const std::vector<HostReportLine>& run) : run_(run) {
    for (const HostReportLine& l : run) end_ = std::max(end_, l.real);
    // At least one second, so that x() and w() do not divide by zero for an empty run or one whose
    // lines are all at 0. This has to come before collect, which uses end_ to close the last band.
    end_ = std::max(end_, 1.0);
    plot_ = std::clamp(end_ * kPixelsPerSecond, kMinPlot, kMaxPlot);
    collect();
  }

  std::string draw(std::string_view title) {
    const double lanesTop = kTitle + kSceneRow;
    // The + 1 leaves the top row to the cards, which have no entry in lanes_. With lanesTop at 28
    // + 18 = 46 the first method lane starts at 68 and the second at 90.
    for (std::size_t i = 0; i < lanes_.size(); ++i) lanes_[i].y = lanesTop + kLane * static_cast<double>(i + 1);
    const double lanesBottom = lanesTop + kLane * static_cast<double>(lanes_.size() + 1);
    const double width = kLeft + plot_ + kRight;
    const double height = lanesBottom + kAxis + 12 + kLegendRow * legendRows();
    s_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
          "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    s_ += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    drawTitle(title);
    // SVG paints in document order: the bands must come first and the marks after the grid, or the
    // backgrounds would hide them.
    drawBands(lanesTop, lanesBottom);
    drawAxis(lanesTop, lanesBottom);
    drawLanes(lanesTop, lanesBottom);
    drawCards(lanesTop);
    drawMarks();
    drawLegend(lanesBottom + kAxis);
    s_ += "</svg>\n";
    return std::move(s_);
  }

 private:
  // Seconds to a horizontal position; w() does the same for a duration, without the left margin.
  // In a 100 s run the plot is 1000 wide, so 25 s lies at 200 + 250 = 450.
  double x(double t) const { return kLeft + t / end_ * plot_; }
  double w(double seconds) const { return seconds / end_ * plot_; }

  // Finds the lane or adds it. An added lane can move the others, so do not hold the reference
  // across another call. By the time drawMarks asks, collect has made every lane it needs.
  Lane& lane(const std::string& method, bool message) {
    for (Lane& l : lanes_) {
      if (l.method == method && l.message == message) return l;
    }
    return lanes_.emplace_back(Lane{message ? "message " + method : method, method, message});
  }

  void collect() {
    std::optional<std::string> scene;
    int lastCard = -1;
    for (const HostReportLine& l : run_) {
      // A new band for every scene started (a level reloaded too) and wherever the name changes.
      if (!scene || *scene != l.scene || (l.dir == HostReportDir::Scene && l.real > bands_.back().from)) {
        if (!bands_.empty()) bands_.back().to = l.real;
        // Open to the end of the run for now; the next band, if one comes, sets the real end. A
        // "scene" line at the very moment the band began opens no second, empty band.
        bands_.push_back({l.scene, l.real, end_});
        scene = l.scene;
      }
      if (l.dir == HostReportDir::Call) {
        ++lane(l.method, false).count;
        ++calls_;
        // The same sharing rule as in HostReportSummary::add, so that picture and table show equal
        // numbers of cards.
        if (l.result == "card" && !(l.card > 0 && l.card == lastCard)) {
          cards_.push_back({l.real, l.seconds, l.card, l.method});
          lastCard = l.card;
        } else if (l.result == "card" && !cards_.empty()) {
          cards_.back().text += ", " + l.method;
        }
      } else if (l.dir == HostReportDir::Message) {
        ++lane(l.method, true).count;
      }
    }
    for (const VideoEnd& v : videoEnds(run_)) {
      Video& video = videos_.emplace_back(Video{&run_[v.call]});
      if (!v.end) continue;
      video.end = run_[*v.end].real;
      video.colour = v.rewarded ? kVideo : kNoReward;
      video.outcome = (v.rewarded ? "rewarded at " : "closed without reward at ") + num(*video.end) + " s";
    }
    // Calls in the host's table order (so that two pictures line up), then the messages.
    std::stable_sort(lanes_.begin(), lanes_.end(), [](const Lane& a, const Lane& b) {
      // Sorting moves the lanes, so their heights are set later, in draw.
      if (a.message != b.message) return b.message;
      return hostMethodBefore(a.method, b.method);
    });
  }

  void drawTitle(std::string_view title) {
    int videos = 0;  // offered, as the summary counts them (also those that failed)
    for (const Lane& l : lanes_) {
      if (!l.message && l.method == "ShowVideo") videos = l.count;
    }
    s_ += "<text x=\"12\" y=\"19\" font-size=\"14\" font-weight=\"bold\">" + esc(title) + "</text>\n";
    s_ += "<text x=\"" + num(width() - 12) + "\" y=\"19\" text-anchor=\"end\" fill=\"#444\">" +
          esc(clock(std::round(end_), end_ >= 120) + " of real time, " + std::to_string(calls_) + " calls, " +
              std::to_string(cards_.size()) + " cards, " + std::to_string(videos) + (videos == 1 ? " video" : " videos")) +
          "</text>\n";
  }
  double width() const { return kLeft + plot_ + kRight; }

  void drawBands(double top, double bottom) {
    for (std::size_t i = 0; i < bands_.size(); ++i) {
      const Band& b = bands_[i];
      const double x0 = x(b.from), x1 = x(b.to);
      // At least half a pixel wide, so a very short stay does not vanish.
      s_ += "<rect x=\"" + num(x0) + "\" y=\"" + num(top) + "\" width=\"" + num(std::max(0.5, x1 - x0)) + "\" height=\"" +
            num(bottom - top) + "\" fill=\"" + (i % 2 ? "#ffffff" : "#eef3f9") + "\"><title>" +
            esc(b.scene + ": " + num(b.from) + " s to " + num(b.to) + " s") + "</title></rect>\n";
      s_ += "<line x1=\"" + num(x0) + "\" y1=\"" + num(top - kSceneRow + 4) + "\" x2=\"" + num(x0) + "\" y2=\"" + num(bottom) +
            "\" stroke=\"#7a8ea8\" stroke-width=\"1\"/>\n";
      // Leaves 3 pixels on either side. A name that is cut or dropped can still be read in the
      // band's hover text.
      const std::string name = fitted(b.scene, x1 - x0 - 6);
      if (!name.empty()) {
        s_ += "<text x=\"" + num(x0 + 3) + "\" y=\"" + num(top - 5) + "\" fill=\"#34495e\" font-weight=\"bold\">" + esc(name) +
              "</text>\n";
      }
    }
  }

  void drawAxis(double top, double bottom) {
    static constexpr std::array<double, 13> kSteps{1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    double step = kSteps.back();
    // Takes the smallest step whose labels stand at least 60 pixels apart. A 30 s run has 24
    // pixels a second: 1 s gives 24, 2 s gives 48, 5 s gives 120, so it is marked every 5 s.
    for (double s : kSteps) {
      if (w(s) >= 60) {
        step = s;
        break;
      }
    }
    const bool minutes = end_ >= 120;
    // The small allowance keeps the last mark when the end falls a hair short of it through
    // rounding.
    for (double t = 0; t <= end_ + 1e-9; t += step) {
      s_ += "<line x1=\"" + num(x(t)) + "\" y1=\"" + num(top) + "\" x2=\"" + num(x(t)) + "\" y2=\"" + num(bottom + 4) +
            "\" stroke=\"#d0d0d0\" stroke-width=\"0.6\"/>\n";
      s_ += "<text x=\"" + num(x(t)) + "\" y=\"" + num(bottom + 16) + "\" text-anchor=\"middle\" fill=\"#555\">" +
            esc(clock(t, minutes)) + "</text>\n";
    }
  }

  void drawLanes(double top, double bottom) {
    auto label = [&](double y, const std::string& text, const std::string& count) {
      s_ += "<text x=\"" + num(kLeft - 8) + "\" y=\"" + num(y + kLane / 2 + 4) + "\" text-anchor=\"end\">" +
            esc(fitted(text, kLeft - 14)) + "</text>\n";
      s_ += "<text x=\"" + num(kLeft + plot_ + 8) + "\" y=\"" + num(y + kLane / 2 + 4) + "\" fill=\"#444\">" + esc(count) +
            "</text>\n";
      s_ += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(y + kLane) + "\" x2=\"" + num(kLeft + plot_) + "\" y2=\"" +
            num(y + kLane) + "\" stroke=\"#dddddd\" stroke-width=\"0.6\"/>\n";
    };
    // Counts cards, while the method lanes count calls; calls sharing a card make the lanes add up
    // to more.
    label(top, "cards", std::to_string(cards_.size()));
    for (const Lane& l : lanes_) label(l.y, l.label, std::to_string(l.count));
    s_ += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(top) + "\" width=\"" + num(plot_) + "\" height=\"" + num(bottom - top) +
          "\" fill=\"none\" stroke=\"#999\" stroke-width=\"0.8\"/>\n";
  }

  void drawCards(double top) {
    const double y = top + kLane / 2;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
      const Card& c = cards_[i];
      s_ += bar(c.at, c.seconds, y, 14, kCard,
                "card " + std::to_string(c.number) + " at " + num(c.at) + " s for " + num(c.seconds) + " s: " + c.text);
      if (i == 0) continue;
      const Card& before = cards_[i - 1];
      // The label sits in the free space between the bars, but its number runs from start to
      // start, like the gaps of the summary. Cards at 10 s (1.2 s long) and 35 s show "25.0 s",
      // centred between 11.2 and 35.
      const double from = x(before.at + before.seconds), to = x(c.at);
      const std::string gap = num(c.at - before.at) + " s";
      // Drawn only where it fits: "25.0 s" has 6 characters and needs 6 * 6.4 + 6 = 44.4 pixels.
      if (to - from >= static_cast<double>(gap.size()) * kCharWidth + 6) {
        s_ += "<text x=\"" + num((from + to) / 2) + "\" y=\"" + num(y + 4) + "\" text-anchor=\"middle\" fill=\"#8b1a1a\" " +
              "font-size=\"10\">" + gap + "</text>\n";
      }
    }
  }

  std::string bar(double at, double seconds, double yCentre, double height, const char* colour, const std::string& tip) const {
    // At least 2 pixels wide, so that a short or zero duration can still be seen and hovered over.
    return "<rect x=\"" + num(x(at)) + "\" y=\"" + num(yCentre - height / 2) + "\" width=\"" + num(std::max(2.0, w(seconds))) +
           "\" height=\"" + num(height) + "\" fill=\"" + colour + "\"><title>" + esc(tip) + "</title></rect>\n";
  }

  std::string tick(double at, double yCentre, const char* colour, const std::string& tip, double half = 6) const {
    return "<line x1=\"" + num(x(at)) + "\" y1=\"" + num(yCentre - half) + "\" x2=\"" + num(x(at)) + "\" y2=\"" +
           num(yCentre + half) + "\" stroke=\"" + colour + "\" stroke-width=\"1.6\"><title>" + esc(tip) + "</title></line>\n";
  }

  void drawMarks() {
    // Video bars go before the marks of the calls, so that the tick at the start of a video lies
    // on top of its bar.
    for (const Video& v : videos_) {
      const Lane& l = lane(v.call->method, false);
      // Without a known end the bar runs for the video's stated length, but not past the run: a 30
      // s video offered at 50 s in a run of 60 s is drawn from 50 to 60.
      const double end = v.end ? *v.end : std::min(end_, v.call->real + std::max(v.call->seconds, 0.0));
      if (v.call->result == "failed") continue;
      s_ += bar(v.call->real, std::max(0.0, end - v.call->real), l.y + kLane / 2, 8, v.colour,
                "video offered at " + num(v.call->real) + " s, " + v.outcome);
    }
    for (const HostReportLine& l : run_) {
      if (l.dir == HostReportDir::Call) {
        const double y = lane(l.method, false).y + kLane / 2;
        const std::string tip = tooltip(l);
        if (l.result == "card") {
          // Unlike in the cards lane, calls sharing a card each get a bar here, in the lane of
          // their own method.
          s_ += bar(l.real, l.seconds, y, 12, kCard, tip);
        } else if (l.result == "paced") {
          s_ += tick(l.real, y, kPaced, tip, 4);
        } else if (l.result == "failed") {
          const double cx = x(l.real);
          s_ += "<path d=\"M" + num(cx - 3) + " " + num(y - 3) + "L" + num(cx + 3) + " " + num(y + 3) + "M" + num(cx - 3) +
                " " + num(y + 3) + "L" + num(cx + 3) + " " + num(y - 3) + "\" stroke=\"" + kFailed +
                "\" stroke-width=\"1.4\"><title>" + esc(tip) + "</title></path>\n";
        } else if (l.result == "video") {
          // 14 pixels tall against the 8 of the video bar, so it stands out above and below.
          s_ += tick(l.real, y, kVideo, tip, 7);
        } else {
          s_ += tick(l.real, y, kOther, tip);
        }
      } else if (l.dir == HostReportDir::Message) {
        const double y = lane(l.method, true).y + kLane / 2;
        const bool taken = l.result != "ignored";
        s_ += "<circle cx=\"" + num(x(l.real)) + "\" cy=\"" + num(y) + "\" r=\"3.2\" fill=\"" + (taken ? kOther : "#ffffff") +
              "\" stroke=\"" + kOther + "\" stroke-width=\"1.2\"><title>" + esc(tooltip(l)) + "</title></circle>\n";
      }
    }
  }

  // Where the legend's items go: as many to a row as fit the picture's width; (x, row) each.
  std::vector<std::pair<double, int>> legendPlaces() const {
    std::vector<std::pair<double, int>> out;
    double at = 12;
    int row = 0;
    for (const LegendItem& item : kLegendItems) {
      const double itemWidth = 16 + static_cast<double>(shownWidth(item.text)) * kCharWidth;
      // Wraps before an item that would cross the right margin. The first test keeps an item at
      // the start of a row where it is, since a new row would give it no more room.
      if (at > 12 && at + itemWidth > width() - 12) {
        at = 12;
        ++row;
      }
      out.emplace_back(at, row);
      at += itemWidth + 18;
    }
    return out;
  }
  // draw reserves the picture's height from this before drawLegend runs; both rely on
  // legendPlaces, so the reserved rows and the drawn ones agree.
  int legendRows() const { return legendPlaces().back().second + 1; }

  void drawLegend(double top) {
    const std::vector<std::pair<double, int>> places = legendPlaces();
    for (std::size_t i = 0; i < kLegendItems.size(); ++i) {
      const LegendItem& item = kLegendItems[i];
      // The 12 pixels down to the first row are the same 12 that draw adds to the height.
      const double x0 = places[i].first, y = top + 12 + kLegendRow * places[i].second;
      switch (item.swatch) {
        case Swatch::Bar:
          s_ += "<rect x=\"" + num(x0) + "\" y=\"" + num(y - item.size / 2) + "\" width=\"12\" height=\"" + num(item.size) +
                "\" fill=\"" + item.colour + "\"/>\n";
          break;
        case Swatch::Tick:
          s_ += "<line x1=\"" + num(x0 + 6) + "\" y1=\"" + num(y - item.size / 2) + "\" x2=\"" + num(x0 + 6) + "\" y2=\"" +
                num(y + item.size / 2) + "\" stroke=\"" + item.colour + "\" stroke-width=\"1.6\"/>\n";
          break;
        case Swatch::Cross:
          s_ += "<path d=\"M" + num(x0 + 3) + " " + num(y - 3) + "L" + num(x0 + 9) + " " + num(y + 3) + "M" + num(x0 + 3) + " " +
                num(y + 3) + "L" + num(x0 + 9) + " " + num(y - 3) + "\" stroke=\"" + item.colour + "\" stroke-width=\"1.4\"/>\n";
          break;
        case Swatch::Dot:
          s_ += "<circle cx=\"" + num(x0 + 6) + "\" cy=\"" + num(y) + "\" r=\"3.2\" fill=\"" + item.colour + "\"/>\n";
          break;
      }
      s_ += "<text x=\"" + num(x0 + 16) + "\" y=\"" + num(y + 4) + "\" fill=\"#333\">" + esc(item.text) + "</text>\n";
    }
  }

  const std::vector<HostReportLine>& run_;
  double end_ = 0;
  double plot_ = 0;
  int calls_ = 0;
  std::vector<Band> bands_;
  std::vector<Card> cards_;
  std::vector<Video> videos_;
  std::vector<Lane> lanes_;
  std::string s_;
};

}  // namespace

std::string hostTimelineSvg(const std::vector<HostReportLine>& run, std::string_view title) {
  // The temporary Picture lasts until the text has been moved out, so its reference to `run` stays
  // valid throughout.
  return Picture(run).draw(title);
}

}  // namespace jr
