// The host simulator's overlays: which host calls open which overlay, how long they stay, and
// that a video rewards only when it plays to the end.

#include <gtest/gtest.h>

#include "desktop/host_overlays.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

TEST(HostOverlays, HostCallsOpenTheirOverlay) {
  struct Case {
    const char* line;
    const char* overlay;  // "" for none
  };
  const Case cases[] = {
      {"host: ShowADOnPause()", "interstitial"},
      {"host: ShowOPPO()", "interstitial"},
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
    // A new object for each case, since a card left open by one line would still be current for
    // the next.
    HostOverlays o;
    o.logLine(c.line);
    EXPECT_EQ(o.current(), c.overlay) << c.line;
    // Building a string makes this compare text; comparing the two character pointers would
    // compare addresses.
    EXPECT_EQ(o.covering(), std::string(c.overlay) != "") << c.line;
  }
}

TEST(HostOverlays, InterstitialsCloseByThemselvesAndShareACardWithinAFrame) {
  OverlaySettings s;
  s.interstitialSeconds = 1.0f;
  HostOverlays o(s);
  o.logLine("host: ShowOPPO()");
  // If this call had queued a card of its own, that card would still be covering after the 1.1 s
  // below.
  o.logLine("host: ShowVIVO()");  // same frame: same card
  // 0.6 s is inside the card's one second; the next 0.5 s brings the total to 1.1 s and closes it.
  o.update(0.6);
  EXPECT_TRUE(o.covering());
  o.update(0.5);
  EXPECT_FALSE(o.covering());
}

TEST(HostOverlays, AVideoRewardsWhenItPlaysToTheEndAndNotWhenSkipped) {
  OverlaySettings s;
  s.videoSeconds = 2.f;
  std::vector<bool> closed;
  HostOverlays o(s);
  // Collects the outcome of each video in closing order, so the final comparison also shows that
  // the callback ran once per video.
  o.onVideoClosed = [&](bool rewarded) { closed.push_back(rewarded); };
  o.logLine("host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")");
  // The first video is at 1.5 of its 2 s here and still open; 0.6 s more takes it past the end,
  // which reports true.
  o.update(1.5);
  EXPECT_EQ(o.current(), "video");
  o.update(0.6);
  EXPECT_FALSE(o.covering());
  o.logLine("host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")");
  // The second video starts its time from zero, so at 0.5 s it is unfinished and escape closes it
  // with false.
  o.update(0.5);
  o.escape();
  EXPECT_FALSE(o.covering());
  EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

TEST(HostOverlays, CardsWaitForTheirCloseButtonAndQueueBehindEachOther) {
  HostOverlays o;
  o.logLine("host: MoreGame()");
  o.logLine("host: Policy()");
  // A long wait changes nothing because these cards have no timer; escape closes the front one and
  // brings up the next in call order.
  o.update(100);
  EXPECT_EQ(o.current(), "moreGames");
  o.escape();
  EXPECT_EQ(o.current(), "policy");
  o.escape();
  EXPECT_FALSE(o.covering());
}

TEST(HostOverlays, TheHostFileSwitchesOverlaysOff) {
  test::TempDir dir;
  std::string error;
  // The file turns overlays off in two ways: 0 seconds for the interstitial and false for the
  // others. The video's length is read from the separate "video" object.
  const auto off = dir.write("host.json", R"({"methods": {}, "video": {"seconds": 3.5},
      "overlays": {"interstitialSeconds": 0, "video": false, "moreGames": false, "policy": true}})");
  const OverlaySettings s = OverlaySettings::fromHostFile(off, error);
  EXPECT_EQ(error, "");
  EXPECT_FLOAT_EQ(s.videoSeconds, 3.5f);
  HostOverlays o(s);
  for (const char* line : {"host: ShowADOnPause()", "host: ShowVideo(\"a\", \"b\", \"\")", "host: MoreGame()"}) {
    o.logLine(line);
    EXPECT_FALSE(o.covering()) << line;
  }
  // The same object still opens this one, so switching some overlays off leaves the rest working.
  o.logLine("host: Policy()");
  EXPECT_EQ(o.current(), "policy");
}

TEST(HostOverlays, ABadOverlaysEntryIsNamedAndTheDefaultsStay) {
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
    std::string error;
    const auto file = dir.write("host.json", c.json);
    const OverlaySettings s = OverlaySettings::fromHostFile(file, error);
    // The expected message is the file's path, a colon, the path of the entry inside the JSON and
    // the reason. Searching for it allows other text around it.
    EXPECT_NE(error.find(file.string() + ": " + c.error), std::string::npos) << error;
    EXPECT_TRUE(s.video);
    // Compares with default-constructed settings instead of a fixed number, so the check holds if
    // the default changes. In the -1 case it shows that the refused value was not stored.
    EXPECT_FLOAT_EQ(s.interstitialSeconds, OverlaySettings{}.interstitialSeconds);
  }
}

}  // namespace
}  // namespace jr::desktop
