// The host simulator's overlays: which host calls open which overlay, how long they stay, and
// that a video rewards only when it plays to the end.

#include <gtest/gtest.h>

#include "desktop/host_overlays.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

// Feeds HostOverlays log lines and direct interstitial() calls, moves its clock with
// update(seconds), closes cards with escape(), and checks what current() and covering() then
// report. Durations are settings, so the timed tests shorten them and step to just before and just
// past the limit. The last two tests read those settings from a host.json in a temporary
// directory. No overlay object is shared between tests.
TEST(HostOverlays, HostCallsOpenTheirOverlay) {
  struct Case {
    const char* line;
    const char* overlay;  // "" for none
  };
  const Case cases[] = {
      {"host: ShowADOnPause()", ""},  // the host decides which calls show a card (interstitial())
      {"host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")", "video"},
      {"host: MoreGame()", "moreGames"},
      {"host: Policy()", "policy"},
      {"host: SetEmail(\"QV_EmailManager\", \"setEmail\", \"\")", ""},
      {"host: ShowADOnPause() - no such method", ""},
      {"host: answer QV_RewardManager.RewardCallBack(\"\")", ""},
      {"host: video closed without a reward", ""},
      {"Host simulator: assets/host.json", ""},
      {"玩家死亡", ""},
  };
  for (const Case& c : cases) {
    // A new object for each line: overlays queue, so one left open by an earlier case would still
    // be the current one.
    HostOverlays o;
    o.logLine(c.line);
    EXPECT_EQ(o.current(), c.overlay) << c.line;
    // The name becomes a std::string so that it is compared with "" by text and not by pointer.
    EXPECT_EQ(o.covering(), std::string(c.overlay) != "") << c.line;
  }
}

TEST(HostOverlays, InterstitialsCloseByThemselvesAndShareACardWithinAFrame) {
  OverlaySettings s;
  s.interstitialSeconds = 1.0f;
  HostOverlays o(s);
  o.interstitial("ShowOPPO");
  o.interstitial("ShowVIVO");  // same frame: same card
  EXPECT_EQ(o.current(), "interstitial");
  o.update(0.6);
  EXPECT_TRUE(o.covering());
  // 0.6 + 0.5 = 1.1 s passes the 1 s limit. Had the second call queued a card of its own, that
  // card would be covering now.
  o.update(0.5);
  EXPECT_FALSE(o.covering());
}

TEST(HostOverlays, AVideoRewardsWhenItPlaysToTheEndAndNotWhenSkipped) {
  OverlaySettings s;
  s.videoSeconds = 2.f;
  std::vector<bool> closed;
  HostOverlays o(s);
  o.onVideoClosed = [&](bool rewarded) { closed.push_back(rewarded); };
  o.logLine("host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")");
  // 1.5 of 2 s, so it still plays; the next step makes 2.1 s and the video closes by itself,
  // reporting true.
  o.update(1.5);
  EXPECT_EQ(o.current(), "video");
  o.update(0.6);
  EXPECT_FALSE(o.covering());
  o.logLine("host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")");
  o.update(0.5);
  o.escape();
  EXPECT_FALSE(o.covering());
  // Exactly one entry for each video, in order: the callback runs once whether the end or escape()
  // closes it.
  EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

TEST(HostOverlays, CardsWaitForTheirCloseButtonAndQueueBehindEachOther) {
  HostOverlays o;
  o.logLine("host: MoreGame()");
  o.logLine("host: Policy()");
  // No time limit applies to these cards: even 100 s leaves the first one in front.
  o.update(100);
  EXPECT_EQ(o.current(), "moreGames");
  o.escape();
  EXPECT_EQ(o.current(), "policy");
  o.escape();
  EXPECT_FALSE(o.covering());
}

TEST(HostOverlays, TheHostFileSwitchesOverlaysOff) {
  test::TempDir dir;
  const auto off = dir.write("host.json", R"({"methods": {}, "video": {"seconds": 3.5},
      "overlays": {"interstitialSeconds": 0, "video": false, "moreGames": false, "policy": true}})");
  const Result<OverlaySettings> read = OverlaySettings::fromHostFile(off);
  ASSERT_TRUE(read) << read.error();
  const OverlaySettings s = *read;
  EXPECT_FLOAT_EQ(s.videoSeconds, 3.5f);
  HostOverlays o(s);
  // Zero seconds means that no card opens at all, not one that closes at the next update.
  o.interstitial("ShowADOnPause");
  EXPECT_FALSE(o.covering());
  for (const char* line : {"host: ShowVideo(\"a\", \"b\", \"\")", "host: MoreGame()"}) {
    o.logLine(line);
    EXPECT_FALSE(o.covering()) << line;
  }
  o.logLine("host: Policy()");
  EXPECT_EQ(o.current(), "policy");
}

TEST(HostOverlays, ABadOverlaysEntryIsRefusedWithItsPlace) {
  test::TempDir dir;
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"overlays": 3})", "/overlays: expected an object"},
      {R"({"overlays": {"video": "yes"}})", "/overlays/video: expected true or false"},
      {R"({"overlays": {"interstitialSeconds": -1}})", "/overlays/interstitialSeconds: expected seconds of at least 0"},
      {R"({"overlays": {"banner": true}})", "/overlays/banner: unknown key"},
  };
  for (const Case& c : cases) {
    const auto file = dir.write("host.json", c.json);
    const Result<OverlaySettings> s = OverlaySettings::fromHostFile(file);
    ASSERT_FALSE(s) << c.json;
    // The message holds the file's path, then the place in the JSON as a slash path, then what was
    // expected there.
    EXPECT_NE(s.error().find(file.string() + ": " + c.error), std::string::npos) << s.error();
  }
  // A file that is missing or is not JSON keeps the defaults (the simulator names a broken file).
  for (const auto& file : {dir.path() / "missing.json", dir.write("broken.json", "{")}) {
    const Result<OverlaySettings> s = OverlaySettings::fromHostFile(file);
    ASSERT_TRUE(s) << file;
    // Compared with a default-constructed object, so changing the default does not break this
    // test.
    EXPECT_FLOAT_EQ(s->interstitialSeconds, OverlaySettings{}.interstitialSeconds);
  }
}

}  // namespace
}  // namespace jr::desktop
