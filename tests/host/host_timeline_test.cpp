// The timeline picture of a host report: its lanes, marks and bands, text from outside kept out of
// the markup, a width that suits a short run and a ten-minute one, and a real renderer reading it.

#include <cmath>
#include <gtest/gtest.h>

#include <fstream>

#include "host/host_timeline.h"
#include "support/svg_render.h"
#include "support/test_world.h"

namespace jr {
namespace {

HostReportLine line(HostReportDir dir, double at, const std::string& scene, const std::string& method = "",
                    const std::string& result = "", int card = 0) {
  HostReportLine l;
  l.dir = dir;
  l.real = l.game = at;
  l.scene = scene;
  l.method = method;
  l.result = result;
  l.card = card;
  l.seconds = card ? 1.2 : 0;
  return l;
}

/// A run of `seconds`: scenes A and B, cards (one shared by two calls), a call held back, a failed
/// call, a video and its reward, a message nobody took.
std::vector<HostReportLine> sample(double seconds) {
  std::vector<HostReportLine> run{
      line(HostReportDir::Scene, 0, "A"),
      line(HostReportDir::Call, seconds * 0.1, "A", "ShowADOnPause", "card", 1),
      line(HostReportDir::Call, seconds * 0.1, "A", "ShowADOnFinish", "card", 1),
      line(HostReportDir::Call, seconds * 0.2, "A", "ShowADOnBack", "paced"),
      line(HostReportDir::Call, seconds * 0.3, "A", "ShowVideo", "video"),
      line(HostReportDir::Scene, seconds * 0.5, "B"),
      line(HostReportDir::Message, seconds * 0.55, "B", "RewardCallBack", "delivered"),
      line(HostReportDir::Call, seconds * 0.6, "B", "ShowOPPO", "failed"),
      line(HostReportDir::Call, seconds * 0.8, "B", "ShowADOnPause", "card", 2),
      line(HostReportDir::Message, seconds * 0.9, "B", "setEmail", "ignored"),
      line(HostReportDir::End, seconds, "B"),
  };
  run[4].args = {"QV_RewardManager", "RewardCallBack", ""};
  run[6].to = "QV_RewardManager";
  return run;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

double declared(const std::string& svg, const std::string& attribute) {
  const std::size_t at = svg.find(attribute + "=\"");
  return at == std::string::npos ? -1 : std::stod(svg.substr(at + attribute.size() + 2));
}

TEST(HostTimeline, HasALanePerMethodInTheHostsOrderAMarkPerCallAndABandPerScene) {
  const std::string svg = hostTimelineSvg(sample(80), "run.jsonl");
  // Lane names, calls in the host's table order, then the messages.
  std::vector<std::size_t> at;
  for (const char* lane : {">cards<", ">ShowADOnFinish<", ">ShowADOnPause<", ">ShowADOnBack<", ">ShowOPPO<", ">ShowVideo<",
                           ">message RewardCallBack<", ">message setEmail<"}) {
    at.push_back(svg.find(lane));
    EXPECT_NE(at.back(), std::string::npos) << lane;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  EXPECT_EQ(count(svg, "<title>card "), 2);              // the cards lane: two cards, one shared by two calls
  EXPECT_EQ(count(svg, "fill=\"#d62728\"><title>"), 5);  // those two, and a bar on each of the three calls' lanes
  EXPECT_EQ(count(svg, "(paced)") + count(svg, ": paced"), 1);
  EXPECT_EQ(count(svg, "<path d="), 2);                  // the failed call's cross, and the legend's
  EXPECT_EQ(count(svg, "<title>video offered at 24.0 s, rewarded at 44.0 s</title>"), 1);
  EXPECT_EQ(count(svg, "fill=\"#ffffff\" stroke="), 1);  // the hollow dot of the message nobody took
  EXPECT_NE(svg.find(">A</text>"), std::string::npos);
  EXPECT_NE(svg.find(">B</text>"), std::string::npos);
  EXPECT_NE(svg.find(">56.0 s</text>"), std::string::npos);  // between the two cards
  EXPECT_NE(svg.find("80 s of real time, 6 calls, 2 cards, 1 video"), std::string::npos);
}

TEST(HostTimeline, ShortAndTenMinuteRunsKeepAReadableWidthAndBothRender) {
  test::TempDir dir;
  for (double seconds : {8.0, 80.0, 600.0, 3600.0}) {
    const std::string svg = hostTimelineSvg(sample(seconds), "run");
    const double width = declared(svg, "width");
    EXPECT_GE(width, 990) << seconds;
    EXPECT_LE(width, 2070) << seconds;
    const auto file = dir.path() / ("run" + std::to_string(static_cast<int>(seconds)) + ".svg");
    std::ofstream(file) << svg;
    const Result<test::PixelSize> png = test::renderSvg(file, dir.path() / "run.png");
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->width, static_cast<int>(std::lround(width)));
    EXPECT_EQ(png->height, static_cast<int>(std::lround(declared(svg, "height"))));
  }
}

TEST(HostTimeline, TextFromOutsideStaysText) {
  std::vector<HostReportLine> run = sample(60);
  for (HostReportLine& l : run) {
    if (l.dir == HostReportDir::Message) l.to = "<\"Q&A\">\x01";
  }
  run[0].scene = "<Level & 'one'>";
  const std::string svg = hostTimelineSvg(run, "a<b>.jsonl");
  EXPECT_EQ(svg.find("<Level"), std::string::npos);
  EXPECT_EQ(svg.find("<\"Q&A"), std::string::npos);
  EXPECT_NE(svg.find("&lt;Level &amp; &apos;one&apos;&gt;"), std::string::npos);
  EXPECT_NE(svg.find("a&lt;b&gt;.jsonl"), std::string::npos);
  test::TempDir dir;
  std::ofstream(dir.path() / "odd.svg") << svg;
  const Result<test::PixelSize> png = test::renderSvg(dir.path() / "odd.svg", dir.path() / "odd.png");
  EXPECT_TRUE(png) << (png ? "" : png.error());
}

}  // namespace
}  // namespace jr
