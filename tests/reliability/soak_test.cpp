// The long session: one game world plays the e2e playthrough script over and over (launch and
// home, level 1 with two deaths and a free and a video revival, its finish, level 2, home, the
// level select, the tutorial and its finish) for two hours of game time by default. The stored
// progress is wiped before each round so every round plays the same way, as on a fresh install.
//
// Disabled in the default suite (it takes minutes); scripts/soak.sh runs it, also under the
// sanitizers. JR_SOAK_GAME_SECONDS sets the game time to play (default 7200).
//
// What must hold: the resident peak grows by under 1 MB after the first round (not checked under
// AddressSanitizer, whose quarantine keeps freed memory); every load of a scene ends its first
// frame with the same object count, live routines, controls and control listeners as that
// scene's first load after the launch round (whose launch-only objects are reported apart); the listeners on controls kept across loads (the advertisement registry's
// included) never grow; each round tells the same story in the log.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "panels/qv_pause_panel_manager.h"
#include "e2e/playthrough.h"
#include "engine/input.h"
#include "engine/script.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "host/show_ad_manager.h"
#include "support/test_world.h"

#if defined(__SANITIZE_ADDRESS__)
#define JR_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JR_SOAK_ASAN 1
#endif
#endif
#ifndef JR_SOAK_ASAN
#define JR_SOAK_ASAN 0
#endif

namespace jr::test {
namespace {

/// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long statusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return -1;
}

/// What the world holds at the end of the first frame of a scene.
struct SceneSample {
  size_t objects = 0;          ///< live objects (kept ones included)
  size_t routines = 0;         ///< live routines
  size_t controls = 0;         ///< buttons and toggles, inactive ones included
  size_t listeners = 0;        ///< code listeners on all of them
  size_t keptControls = 0;     ///< buttons and toggles on objects kept across loads
  size_t keptListeners = 0;    ///< code listeners on those
  size_t keptPersistent = 0;   ///< designer (scene file) listeners on those
  size_t registryButtons = 0;  ///< the advertisement registry's button list
  size_t registryToggles = 0;  ///< and its toggle list
  size_t registryGone = 0;     ///< entries of those lists whose control was destroyed
  bool operator==(const SceneSample&) const = default;
};

std::string describe(const SceneSample& s) {
  std::ostringstream out;
  out << "objects " << s.objects << ", routines " << s.routines << ", controls " << s.controls << " with "
      << s.listeners << " listeners, kept controls " << s.keptControls << " with " << s.keptListeners << " code and "
      << s.keptPersistent << " designer listeners, registry " << s.registryButtons << " buttons "
      << s.registryToggles << " toggles (" << s.registryGone << " destroyed)";
  return out.str();
}

SceneSample sample(World& w) {
  SceneSample s;
  s.objects = w.objectCount();
  s.routines = w.routines().liveCount();
  auto count = [&s](const auto& control, const auto& event) {
    ++s.controls;
    s.listeners += event.listenerCount();
    if (control->object().keptAcrossLoads()) {
      ++s.keptControls;
      s.keptListeners += event.listenerCount();
      s.keptPersistent += event.persistentCount();
    }
  };
  for (Button* b : w.findAll<Button>(true)) count(b, b->onClick);
  for (Toggle* t : w.findAll<Toggle>(true)) count(t, t->onValueChanged);
  if (ShowADManager* registry = ShowADManager::ShowADOnAnyWhereInstance()) {
    s.registryButtons = registry->_allButton.size();
    s.registryToggles = registry->_allToggle.size();
    for (const Ref<Button>& b : registry->_allButton) s.registryGone += b.get() == nullptr;
    for (const Ref<Toggle>& t : registry->_allToggle) s.registryGone += t.get() == nullptr;
  }
  return s;
}

/// The names of every live object, as a multiset (for telling two loads apart).
std::multiset<std::string> objectNames(World& w) {
  std::multiset<std::string> names;
  for (SceneObject* o : w.allObjects()) names.insert(o->name());
  return names;
}

double soakGameSeconds() {
  const char* env = std::getenv("JR_SOAK_GAME_SECONDS");
  return env ? std::strtod(env, nullptr) : 7200.0;
}

/// The events of a script file; fails the test when it cannot be read or is refused.
std::vector<ScriptEvent> readScript(const std::filesystem::path& file, const ScriptCommands& commands) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  ScriptParseResult parsed = parseScript(text.str(), file.string(), commands);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return std::move(parsed.events);
}

TEST(Soak, DISABLED_TwoHoursOfTheShippedLevels) {
  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  // Round 1: the playthrough from launch. Later rounds: the return opening, then the
  // playthrough's events after it.
  const std::vector<ScriptEvent> launchRound =
      readScript(std::filesystem::path(JR_E2E_DIR) / "playthrough.script", commands);
  std::vector<ScriptEvent> returnRound =
      readScript(std::filesystem::path(JR_RELIABILITY_DIR) / "soak_return.script", commands);
  ASSERT_FALSE(launchRound.empty());
  ASSERT_FALSE(returnRound.empty());
  const double openingEnd = returnRound.back().time;
  for (const ScriptEvent& e : launchRound)
    if (e.time > openingEnd) returnRound.push_back(e);

  TempDir data;
  e2e::Playthrough game(assetDir(), data.path());
  World& w = game.world();
  const double target = soakGameSeconds();
  const auto wallStart = std::chrono::steady_clock::now();

  std::map<std::string, SceneSample> launchLoad;  // by scene name: its first load in round 1
  std::map<std::string, SceneSample> firstLoad;   // its first load after round 1
  std::multiset<std::string> launchHome, returnHome;  // object names at the first Home loads
  std::map<std::string, int> loads;
  SceneSample firstEnd;
  long baselineHwm = 0;
  double launchPhase = 0;
  int failures = 0;
  int round = 0;
  std::printf("round  game_s  VmRSS_kB  VmHWM_kB  objects  routines  scene_loads\n");
  while (w.time().unscaledTime() < target && failures < 20) {
    ++round;
    // A fresh install's progress, then the script from launch, its times counted from now. The
    // bot plays blind, so each round starts at the launch's phase of the physics steps against
    // the frames (idle frames on the success screen until it comes round): the same inputs
    // then meet the same steps and every round plays alike.
    if (round == 1) {
      launchPhase = w.time().time() - w.time().fixedTime();
    } else {
      for (int idle = 0; idle < 600 && std::abs(w.time().time() - w.time().fixedTime() - launchPhase) > 1e-4; ++idle)
        w.frame(1.f / 60.f);
    }
    w.store().deleteAll();
    const double start = w.time().unscaledTime();
    std::vector<ScriptEvent> events = round == 1 ? launchRound : returnRound;
    for (ScriptEvent& e : events) e.time += start;
    ScriptPlayer player(commands, std::move(events));
    quit = false;
    ASSERT_TRUE(w.loadScene(0));
    std::uint64_t sceneId = w.activeScene().id;
    int roundLoads = 0;
    for (int frame = 0; !quit; ++frame) {
      ASSERT_LT(frame, 20000) << "round " << round << " did not reach its quit";
      player.applyDue(w, w.time().unscaledTime());
      if (quit) break;
      w.frame(1.f / 60.f);
      // The home scene's timed health reminder covers the screen every few minutes and waits for
      // a person to dismiss it; the bot plays blind, so the reminder is kept from coming up.
      if (QV_PausePanelManager* m = QV_PausePanelManager::instance.get(); m && m->isInvoking("ShowTip")) {
        m->cancelInvoke("ShowTip");
      }
      if (w.activeScene().id == sceneId) continue;
      sceneId = w.activeScene().id;
      ++roundLoads;
      const std::string name = w.activeScene().name;
      ++loads[name];
      const SceneSample now = sample(w);
      // The launch round is told apart: the launch's own objects and routines (the front canvas,
      // the kept managers coming up) are still settling in it. Every later load must match.
      if (round == 1) {
        launchLoad.emplace(name, now);
        if (name == "Home" && launchHome.empty()) launchHome = objectNames(w);
        continue;
      }
      if (name == "Home" && returnHome.empty()) returnHome = objectNames(w);
      auto [it, first] = firstLoad.emplace(name, now);
      if (!first && !(it->second == now) && ++failures <= 20) {
        ADD_FAILURE() << "round " << round << ", load " << loads[name] << " of " << name << ": " << describe(now)
                      << "; the first load had " << describe(it->second);
      }
    }

    // The round's story: two deaths (one video revival), three finishes, nothing refused.
    const Log& log = w.log();
    EXPECT_EQ(log.count("玩家死亡"), 2) << "round " << round;
    EXPECT_EQ(log.count("玩家重生"), 2) << "round " << round;
    EXPECT_EQ(log.count("host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")"), 1) << "round " << round;
    EXPECT_EQ(log.count("游戏胜利"), 3) << "round " << round;
    EXPECT_EQ(log.count("返回主页"), 1) << "round " << round;
    EXPECT_EQ(w.activeScene().name, "Tutorial") << "round " << round;
    w.log().clearLines();

    const SceneSample end = sample(w);
    if (round == 1) {
      firstEnd = end;
    } else if (!(end == firstEnd) && ++failures <= 20) {
      ADD_FAILURE() << "round " << round << " ended with " << describe(end) << "; round 1 ended with "
                    << describe(firstEnd);
    }
    const long rss = statusKb("VmRSS");
    const long hwm = statusKb("VmHWM");
    if (round == 1) baselineHwm = hwm;
    std::printf("%5d  %6.0f  %8ld  %8ld  %7zu  %8zu  %11d\n", round, w.time().unscaledTime(), rss, hwm, end.objects,
                end.routines, roundLoads);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const long finalHwm = statusKb("VmHWM");
  std::printf("played %.0f s of game time in %d rounds, %.1f s wall time; VmHWM %ld kB after round 1, %ld kB at "
              "the end (growth %ld kB)\n",
              w.time().unscaledTime(), round, wall, baselineHwm, finalHwm, finalHwm - baselineHwm);
  for (const auto& [name, s] : launchLoad) std::printf("  %s at launch: %s\n", name.c_str(), describe(s).c_str());
  for (const auto& [name, s] : firstLoad)
    std::printf("  %s: %d loads, each after the launch round: %s\n", name.c_str(), loads[name], describe(s).c_str());
  std::vector<std::string> extra, missing;
  std::set_difference(returnHome.begin(), returnHome.end(), launchHome.begin(), launchHome.end(), std::back_inserter(extra));
  std::set_difference(launchHome.begin(), launchHome.end(), returnHome.begin(), returnHome.end(), std::back_inserter(missing));
  for (const std::string& n : extra) std::printf("  Home after the launch round also holds \"%s\"\n", n.c_str());
  for (const std::string& n : missing) std::printf("  Home after the launch round lacks \"%s\"\n", n.c_str());
  EXPECT_FALSE(firstLoad.empty()) << "no round after the launch round was played";
  EXPECT_GE(w.time().unscaledTime(), target);
  ASSERT_GT(baselineHwm, 0) << "/proc/self/status has no VmHWM";
  if (!JR_SOAK_ASAN) {
    EXPECT_LT(finalHwm - baselineHwm, 1024) << "the resident peak grew after the first round";
  }
}

}  // namespace
}  // namespace jr::test
