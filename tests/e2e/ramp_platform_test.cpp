// Headless end to end: the scene file ramp_platform.json driven by the timed input script
// ramp_platform.script (both beside this file), with frames of 1/60 s as the headless program runs them. The
// character walks over the floor and up a 20-degree ramp, jumps with the space key onto a moving
// platform that waits beside the landing, rides it 10 units to its far stop, then walks on and
// jumps off with the on-screen jump button onto the goal.

#include <gtest/gtest.h>

#include "engine/script.h"
#include "player/player_fixture.h"
#include "support/test_world.h"

namespace jr {
namespace {

using test::GameWorld;

constexpr float kFrame = 1.f / 60.f;

/// The log without repeats of the same line in a row (the riding line is written every step).
std::vector<std::string> collapsed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (out.empty() || out.back() != l) out.push_back(l);
  }
  return out;
}

struct Sample {
  double time;
  Vector3 player;
  Vector3 platform;
  bool grounded;
  bool riding;
};

TEST(RampPlatformEndToEnd, WalksUpJumpsOnRidesAndJumpsOff) {
  GameWorld g;
  ASSERT_TRUE(g->loadSceneFile(std::filesystem::path(JR_E2E_DIR) / "ramp_platform.json", "RampPlatform"));

  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  const auto scriptPath = std::filesystem::path(JR_E2E_DIR) / "ramp_platform.script";
  ScriptParseResult parsed = parseScript(test::readText(scriptPath), scriptPath.string(), commands);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ScriptPlayer script(commands, std::move(parsed.events));

  std::vector<Sample> samples;
  PlayerController* player = nullptr;
  Transform* platform = nullptr;
  for (int i = 0; i < 60 * 20; ++i) {
    script.applyDue(*g, g->time().unscaledTime());
    if (quit) break;
    g->frame(kFrame);
    if (!player) {
      player = PlayerController::instance.get();
      platform = &g->find("Trap/Platform")->transform();
    }
    samples.push_back({g->time().unscaledTime(), player->transform().position(), platform->position(),
                       player->PlayerOnTheGrounded, static_cast<bool>(player->TrapPoint)});
  }
  ASSERT_TRUE(quit);
  ASSERT_NE(player, nullptr);

  auto at = [&](double t) -> const Sample& {
    for (const Sample& smp : samples) {
      if (smp.time >= t) return smp;
    }
    return samples.back();
  };

  // The walk: over the floor, then up the ramp (climbing as it goes), then on the landing.
  EXPECT_NEAR(at(0.9).player.y, 0.08f, 1e-3f);
  EXPECT_GT(at(2.0).player.y, 1.f);
  EXPECT_TRUE(at(2.0).grounded);
  const Sample& landing = at(3.4);
  EXPECT_TRUE(landing.grounded);
  EXPECT_GT(landing.player.z, 14.4f);
  EXPECT_LT(landing.player.z, 18.f);
  EXPECT_NEAR(landing.player.y, 3.42f + 0.12f, 0.05f);  // within the probe's reach above the top

  // The first jump (space key) lands on the waiting platform; then the ride carries the
  // standing character exactly as far as the platform travels.
  const Sample& before = at(5.0);
  const Sample& after = at(11.4);
  EXPECT_TRUE(before.riding);
  EXPECT_TRUE(after.riding);
  EXPECT_NEAR(after.platform.z - before.platform.z, 10.f, 0.05f);
  EXPECT_NEAR(after.player.z - before.player.z, after.platform.z - before.platform.z, 1e-3f);
  EXPECT_NEAR(after.player.x, 0.f, 1e-3f);
  EXPECT_NEAR(after.player.y, 3.92f + 0.08f, 0.01f);

  // The second jump (the on-screen button) ends on the goal, off the platform.
  const Sample& last = samples.back();
  EXPECT_TRUE(last.grounded);
  EXPECT_FALSE(last.riding);
  EXPECT_GT(last.player.z, 34.f);
  EXPECT_LT(last.player.z, 40.f);
  EXPECT_NEAR(last.player.y, 3.92f + 0.08f, 0.01f);
  EXPECT_NEAR(last.platform.z, 31.f, 0.04f + 1e-4f);  // resting within one step of its far stop
  EXPECT_EQ(player->_ani->currentState(), "待机");

  EXPECT_EQ(collapsed(g.log().lines()),
            (std::vector<std::string>{"视点的俯视角度为：20", "跳跃", "角色踩在了移动陷阱上", "第一次踩上移动陷阱，创建定位坐标",
                                      "角色踩在了移动陷阱上", "跳跃", "角色踩在了移动陷阱上", "角色离开了移动陷阱，销毁定位坐标"}));
  EXPECT_GT(g.log().count("角色踩在了移动陷阱上"), 50 * 7);  // every riding step, about eight seconds
  EXPECT_EQ(g.host->methodsCalled(), (std::vector<std::string>{"ShowADOnBack", "ShowADOnBack"}));
}

}  // namespace
}  // namespace jr
