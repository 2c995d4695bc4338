// The window's input around the host's overlays and with several fingers, under a virtual X
// server (with_xvfb.sh): the shipped game played through DesktopGame::run, with real X input from
// xdotool (keys held as a person holds them) and finger events put into SDL's queue.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "desktop/desktop_game.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/script.h"
#include "engine/ui/ui.h"
#include "game/game_kinds.h"
#include "game/game_statics.h"
#include "headless.h"
#include "host/simulated_host.h"
#include "player/player_controller.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

bool haveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }
bool xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

/// Where a level puts its controls, in window pixels (origin top left), from a headless world.
class LevelLayout {
 public:
  explicit LevelLayout(int buildIndex) {
    registerGameKinds(tw_.registry);
    installPresentationSystems(*tw_);
    tw_->loadScene(buildIndex);
    tw_->frame(1.f / 60.f);
  }
  ~LevelLayout() {
    tw_.world.reset();
    resetGameStatics();
  }
  /// The centre of the element named `name`.
  SDL_FPoint centre(const std::string& name) {
    SceneObject* o = tw_->find(name);
    EXPECT_TRUE(o && o->rect()) << name;
    if (!o || !o->rect()) return {};
    const Rect r = tw_->system<Ui>().screenRect(*o->rect());
    return window({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  }
  /// A point where a press reaches the element named `name` itself (nothing lies over it).
  SDL_FPoint freeSpot(const std::string& name) {
    SceneObject* o = tw_->find(name);
    for (float y = 600; o && y > 100; y -= 40) {
      for (float x = 1100; x > 100; x -= 40) {
        if (tw_->system<Ui>().raycast({x, y}) == o) return window({x, y});
      }
    }
    ADD_FAILURE() << "no free spot of " << name;
    return {};
  }

 private:
  static SDL_FPoint window(Vector2 engine) { return {engine.x, 720 - engine.y}; }
  test::TestWorld tw_;
};

void pushFinger(Uint32 type, SDL_FingerID id, SDL_FPoint at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = at.x / 1280.f;
  e.tfinger.y = at.y / 720.f;
  SDL_PushEvent(&e);
}

void pushClick(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

struct WindowInputTest : ::testing::Test {
  std::unique_ptr<DesktopGame> game;
  void SetUp() override {
    resetGameStatics();
    Result<std::unique_ptr<DesktopGame>> opened = DesktopGame::open({});
    ASSERT_TRUE(opened) << opened.error();
    game = std::move(*opened);
  }
  void TearDown() override { resetGameStatics(); }
};

// A player holding W (walking) presses Space: the jump asks the host for "ShowADOnBack", whose
// interstitial (a host set to show one for every call) covers the game for a moment. When it
// closes, the character walks on: W was never let go of. D pressed while the card was up was the
// card's, not the game's.
TEST_F(WindowInputTest, AnOverlayOpenedWhileWIsHeldClosesAndTheCharacterKeepsWalking) {
  if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh installs it)";
  test::TempDir dir;
  const auto hostFile = dir.write("host.json", R"({"methods": {"ShowADOnBack": 0, "ShowADOnPause": 0},
      "interstitials": {"everyCall": true}, "overlays": {"interstitialSeconds": 0.6}})");
  test::TestWorld tw;
  registerGameKinds(tw.registry);
  World& world = *tw;
  installPresentationSystems(world);
  ASSERT_TRUE(installSimulatedHost(world, hostFile));
  auto& host = dynamic_cast<SimulatedHost&>(world.host());
  bool quit = false;
  ScriptCommands commands;
  commands.addEngineCommands(quit);
  addInputCommands(commands);
  world.loadScene(1);

  struct Seen {
    double at;
    bool w, d, jumping;
    Vector3 position;
  };
  std::vector<Seen> seen;
  int jumpFrame = -1;
  DesktopRunSettings settings;
  settings.frames = 150;
  settings.hostFile = hostFile;
  settings.connectInterstitials = [&host](std::function<void(const std::string&)> show) { host.onInterstitial = std::move(show); };
  settings.afterFrame = [&](World& w) {
    const Input& in = w.system<Input>();
    const PlayerController* player = PlayerController::instance.get();
    const int frame = static_cast<int>(seen.size());
    seen.push_back({steadySeconds(), in.key(Key::W), in.key(Key::D), player && player->CharInJump,
                    player ? player->transform().position() : Vector3{}});
    if (frame == 10) xdotool("mousemove 640 100 keydown w");
    if (frame == 50) xdotool("key space");
    if (jumpFrame < 0 && seen.back().jumping) {
      jumpFrame = frame;
      // The card is up for 0.6 s from the end of this frame: D goes down while it covers the game.
      std::system("(sleep 0.25; xdotool keydown d) >/dev/null 2>&1 &");
    }
    if (frame == 140) xdotool("keyup w keyup d");
  };
  const Result<DesktopRunResult> ran = game->run(world, commands, nullptr, quit, settings);
  xdotool("keyup w keyup d");
  ASSERT_TRUE(ran) << ran.error();
  ASSERT_EQ(seen.size(), 150u);
  ASSERT_GT(jumpFrame, 50) << "Space did not jump";
  ASSERT_LT(jumpFrame, 70);
  EXPECT_GE(host.interstitialsShown(), 1);
  EXPECT_GT(seen[static_cast<size_t>(jumpFrame) + 1].at - seen[static_cast<size_t>(jumpFrame)].at, 0.5)
      << "no overlay covered the game after the jump";
  for (size_t i = 15; i < 140; ++i) {
    EXPECT_TRUE(seen[i].w) << "W reads released at frame " << i;
    EXPECT_FALSE(seen[i].d) << "the press made under the overlay reached the game at frame " << i;
  }
  // The character walks on after the card without a new press: 40 frames (2/3 s) cover ground.
  const size_t after = static_cast<size_t>(jumpFrame) + 1;
  const Vector3 a = seen[after].position, b = seen[after + 40].position;
  EXPECT_GT(std::hypot(b.x - a.x, b.z - a.z), 1.5) << "the character stopped when the overlay closed";
}

// Two fingers at once in the window, recorded: finger 1 walks with the joystick, finger 2 taps
// jump and then turns the camera. The recording replays headless to the window's log, line for
// line.
TEST_F(WindowInputTest, ARecordedTwoFingerRunReplaysHeadlessToTheSameLog) {
  test::TempDir dir;
  LevelLayout level1(1);
  const SDL_FPoint stick = level1.centre("Joystick"), jump = level1.centre("JumpButton"), area = level1.freeSpot("DragArea");
  Options options;
  options.dataDir = (dir.path() / "window-data").string();
  GameSession session;
  ASSERT_EQ(startSession(options, session), 0);
  World& world = *session.world;
  world.log().setCapture(true);
  auto* host = dynamic_cast<SimulatedHost*>(&world.host());
  ASSERT_TRUE(host);

  const auto rec = dir.path() / "session.txt";
  DesktopRunSettings settings;
  settings.frames = 560;
  settings.record = rec;
  settings.recordComment = "two fingers";
  settings.hostFile = session.hostFile;
  settings.endVideo = [host](bool rewarded) { return host->endVideo(rewarded); };
  settings.connectInterstitials = [host](std::function<void(const std::string&)> show) { host->onInterstitial = std::move(show); };
  int frame = 0;
  settings.afterFrame = [&](World&) {
    ++frame;
    if (frame == 60) pushClick(SDL_MOUSEBUTTONDOWN, 640, 510);  // 开始游戏
    if (frame == 63) pushClick(SDL_MOUSEBUTTONUP, 640, 510);
    if (frame == 300) pushClick(SDL_MOUSEBUTTONDOWN, 640, 480);  // 关闭 on the "进入游戏" panel
    if (frame == 303) pushClick(SDL_MOUSEBUTTONUP, 640, 480);
    if (frame == 340) pushFinger(SDL_FINGERDOWN, 501, stick);
    for (int k = 1; k <= 5; ++k) {
      if (frame == 340 + k) pushFinger(SDL_FINGERMOTION, 501, {stick.x + 4.f * static_cast<float>(k), stick.y - 30.f * static_cast<float>(k)});
    }
    if (frame == 380) pushFinger(SDL_FINGERDOWN, 502, jump);
    if (frame == 384) pushFinger(SDL_FINGERUP, 502, jump);
    if (frame == 420) pushFinger(SDL_FINGERDOWN, 502, area);
    for (int k = 1; k <= 20; ++k) {
      if (frame == 420 + k) pushFinger(SDL_FINGERMOTION, 502, {area.x - 12.f * static_cast<float>(k), area.y + 3.f * static_cast<float>(k)});
    }
    if (frame == 450) pushFinger(SDL_FINGERUP, 502, {area.x - 240, area.y + 60});
    if (frame == 470) pushFinger(SDL_FINGERUP, 501, {stick.x + 20, stick.y - 150});
  };
  const Result<DesktopRunResult> ran = game->run(world, session.commands, nullptr, session.quit, settings);
  ASSERT_TRUE(ran) << ran.error();
  const std::vector<std::string> windowLog = world.log().lines();

  const std::string recording = readText(rec);
  for (const char* line : {" pointer 1 down ", " pointer 2 down ", " pointer 1 move ", " pointer 2 move ", " pointer 2 up "}) {
    EXPECT_NE(recording.find(line), std::string::npos) << line << " not in\n" << recording;
  }
  auto logged = [&windowLog](const std::string& line) { return std::count(windowLog.begin(), windowLog.end(), line); };
  EXPECT_TRUE(std::any_of(windowLog.begin(), windowLog.end(), [](const std::string& l) { return l.rfind("视点的俯视角度为：", 0) == 0; }))
      << "level 1 did not start";
  EXPECT_EQ(logged("跳跃"), 1) << "the second finger's tap did not jump";
  EXPECT_EQ(logged("host: ShowADOnBack()"), 1);

  const std::string replay = (dir.path() / "replay.out").string();
  const std::string command = std::string(JR_JUMPRUN) + " --headless --data-dir " + (dir.path() / "replay-data").string() +
                              " --script " + rec.string() + " >" + replay + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << readText(replay);
  // The program's first line came before the window's log was kept.
  std::vector<std::string> expected{"Host simulator: " + session.hostFile.string()};
  expected.insert(expected.end(), windowLog.begin(), windowLog.end());
  EXPECT_EQ(linesOf(readText(replay)), expected) << "recording:\n" << recording;
}

}  // namespace
}  // namespace jr::desktop
