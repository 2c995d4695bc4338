// The jumprun program in a window with the shipped game, run under a virtual X server
// (with_xvfb.sh): scripted screenshots of the home panel, level 1 and the revive panel, checked
// where the layout puts the panels, in the colours the scenes give them; a session played through
// the X server's input and recorded, then replayed headless to the same log; the host report the
// window writes; and the one line a player gets without a display.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/png.h"
#include "engine/render.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "game/game_kinds.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

const std::filesystem::path kGame = JR_ASSET_DIR;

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

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs a shell command line with its output captured in files of `dir`.
Outcome run(const std::string& command, const test::TempDir& dir, const std::string& tag) {
  const auto out = dir.path() / (tag + ".out"), err = dir.path() / (tag + ".err");
  const std::string line = command + " >" + out.string() + " 2>" + err.string();
  const int status = std::system(line.c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readText(out);
  r.err = readText(err);
  return r;
}

std::string game(const std::string& args, const std::filesystem::path& dataDir) {
  return std::string(JR_JUMPRUN) + " --data-dir " + dataDir.string() + " " + args;
}

struct Rgb {
  float r = 0, g = 0, b = 0;
  float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

Rgb patch(const PixelImage& img, float fx, float fy, int half = 3) {
  Rgb s;
  int n = 0;
  for (int dy = -half; dy <= half; ++dy) {
    for (int dx = -half; dx <= half; ++dx) {
      const int x = std::clamp(static_cast<int>(fx) + dx, 0, img.width - 1), y = std::clamp(static_cast<int>(fy) + dy, 0, img.height - 1);
      const std::uint8_t* p = img.at(x, y);
      s.r += p[0] / 255.f;
      s.g += p[1] / 255.f;
      s.b += p[2] / 255.f;
      ++n;
    }
  }
  return {s.r / n, s.g / n, s.b / n};
}

bool near(Rgb a, Color b, float tolerance) {
  return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}

// A rectangle in window pixels (origin top left).
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

int inked(const PixelImage& img, const Box& r, Rgb background) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      const std::uint8_t* p = img.at(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
      if (std::max({std::fabs(p[0] / 255.f - background.r), std::fabs(p[1] / 255.f - background.g),
                    std::fabs(p[2] / 255.f - background.b)}) > 0.3f) {
        ++n;
      }
    }
  }
  return n;
}

// Where the layout of a scene puts its elements on a 1280 x 720 screen, from a headless world.
class Layout {
 public:
  explicit Layout(int buildIndex) {
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = kGame;
    tw_ = std::make_unique<test::TestWorld>(c);
    registerGameKinds(tw_->registry);
    installPresentationSystems(**tw_);
    (*tw_)->loadScene(buildIndex);
    (*tw_)->frame(1.f / 60.f);
  }
  /// The element at "Root/Child/..." (inactive ones too: a panel the scene keeps hidden).
  Box operator()(const std::string& path) {
    SceneObject* o = object(path);
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) t->object().setActive(true);
    EXPECT_TRUE(o && o->rect()) << path;
    if (!o || !o->rect()) return {};
    const Rect r = (*tw_)->system<Ui>().screenRect(*o->rect());
    return {r.x, 720 - (r.y + r.height), r.width, r.height};
  }
  /// The colour of the middle of the element's image as drawn: the scene's colour, times the
  /// middle pixel of its picture (assets/ui) when it wears one (a nine-sliced picture's middle
  /// stretches over the element's middle).
  Color colour(const std::string& path) {
    SceneObject* o = object(path);
    const Image* image = o ? o->getComponent<Image>() : nullptr;
    EXPECT_TRUE(image) << path << " has no image";
    if (!image) return Color{};
    Color c = image->color;
    if (!image->sprite.empty()) {
      Result<PixelImage> picture = readPng(kGame / "ui" / (image->sprite.name + ".png"));
      EXPECT_TRUE(picture) << picture.error();
      if (picture) {
        const std::uint8_t* p = picture->at(picture->width / 2, picture->height / 2);
        c = {c.r * p[0] / 255.f, c.g * p[1] / 255.f, c.b * p[2] / 255.f, c.a};
      }
    }
    return c;
  }

 private:
  SceneObject* object(const std::string& path) {
    const size_t slash = path.find('/');
    SceneObject* root = (*tw_)->find(path.substr(0, slash));
    Transform* found = root && slash != std::string::npos ? root->transform().find(path.substr(slash + 1)) : nullptr;
    return found ? &found->object() : root;
  }
  std::unique_ptr<test::TestWorld> tw_;
};

// The start of the whole-game playthrough (tests/e2e): the start button, the "进入游戏" panel
// closed, a walk into level 1's first pit, which opens the revive panel.
const char* kFlow =
    "1.0   pointer down 640 210\n"
    "1.05  pointer up 640 210\n"
    "5.0   pointer down 640 240\n"
    "5.05  pointer up 640 240\n"
    "6.0   key down W\n"
    "8.8   key up W\n";

Rgb rgb(Color c) { return {c.r, c.g, c.b}; }

PixelImage screenshot(const test::TempDir& dir, int frames, Outcome& r) {
  const auto shot = dir.path() / ("frame" + std::to_string(frames) + ".png");
  const auto data = dir.path() / ("data" + std::to_string(frames));
  r = run(game("--script " + (dir.path() / "flow.txt").string() + " --screenshot " + shot.string() + " --frames " +
               std::to_string(frames), data),
          dir, "shot" + std::to_string(frames));
  EXPECT_EQ(r.code, 0) << r.err;
  Result<PixelImage> img = readPng(shot);
  EXPECT_TRUE(img) << img.error();
  return img ? std::move(*img) : PixelImage{};
}

TEST(Play, ScreenshotsOfTheHomePanelALevelAndTheRevivePanel) {
  test::TempDir dir;
  dir.write("flow.txt", kFlow);
  Outcome r;
  {
    SCOPED_TRACE("home panel");
    const PixelImage img = screenshot(dir, 30, r);
    ASSERT_EQ(img.width, 1280);
    Layout at(0);
    const Box panel = at("QV_Canvas/HomePanel"), start = at("QV_Canvas/HomePanel/StartButton");
    const Color panelColour = at.colour("QV_Canvas/HomePanel"), startColour = at.colour("QV_Canvas/HomePanel/StartButton");
    EXPECT_TRUE(near(patch(img, panel.x + 40, panel.y + panel.h / 2), panelColour, 0.03f));
    EXPECT_TRUE(near(patch(img, start.x + 14, start.y + start.h / 2), startColour, 0.03f));
    EXPECT_GT(inked(img, at("QV_Canvas/HomePanel/Title"), rgb(panelColour)), 4000) << "the title is not drawn";
    EXPECT_GT(inked(img, start, rgb(startColour)), 1000) << "the start label is not drawn";
  }
  {
    SCOPED_TRACE("level 1");
    const PixelImage img = screenshot(dir, 330, r);
    EXPECT_NE(r.out.find("视点的俯视角度为："), std::string::npos) << r.out;
    Layout at(1);
    const Rgb sky = patch(img, 640, 20);
    EXPECT_GT(sky.b, sky.r + 0.2f) << "no sky at the top";
    const Box label = at("GameCanvas/LevelLabel"), jump = at("GameCanvas/JumpButton");
    EXPECT_GT(inked(img, label, patch(img, label.x + 2, label.y + 2, 1)), 400) << "no level label";
    EXPECT_GT(inked(img, jump, patch(img, jump.x + 8, jump.y + 8, 1)), 400) << "no jump label";
    // The "进入游戏" panel was closed by the script: its colour is gone from its place.
    Layout home(0);
    const Box info = home("QV_Canvas/PausePanel");
    EXPECT_FALSE(near(patch(img, info.x + 12, info.y + info.h / 2), home.colour("QV_Canvas/PausePanel"), 0.02f));
    // The ground under the player (the screen's lower middle) is a lit surface, not the sky.
    const Rgb ground = patch(img, 640, 650);
    EXPECT_GT(ground.g, ground.b) << "no ground in front of the camera";
  }
  {
    SCOPED_TRACE("revive panel");
    const PixelImage img = screenshot(dir, 620, r);
    EXPECT_NE(r.out.find("玩家死亡"), std::string::npos) << r.out;
    Layout at(1);
    const char* box = "GameCanvas/RelivePanel/Box";
    const Box b = at(box);
    // Inside the panel picture's border (32 units), above the buttons.
    EXPECT_TRUE(near(patch(img, b.x + 44, b.y + b.h - 44), at.colour(box), 0.03f));
    for (const char* button : {"GameCanvas/RelivePanel/Box/ReliveBtn", "GameCanvas/RelivePanel/Box/VideoBtn",
                               "GameCanvas/RelivePanel/Box/HomeBtn"}) {
      const Box r2 = at(button);
      const Color c = at.colour(button);
      EXPECT_TRUE(near(patch(img, r2.x + 14, r2.y + r2.h / 2), c, 0.03f)) << button;
      EXPECT_GT(inked(img, r2, rgb(c)), 800) << "no label on " << button;
    }
    EXPECT_GT(inked(img, at("GameCanvas/RelivePanel/Box/Title"), rgb(at.colour(box))), 1000) << "no title";
    EXPECT_LT(patch(img, b.x - 60, b.y + b.h / 2).luminance(), 0.4f) << "the game behind is not dimmed";
  }
}

// xdotool drives the window as a person would: mouse clicks and key presses through the X server.
bool xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

TEST(Play, ARecordedSessionReplaysHeadlessToTheSameLog) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh installs it)";
  test::TempDir dir;
  const auto rec = dir.path() / "session.txt";
  // The window plays 20 seconds of game; meanwhile the X server gets the input.
  std::thread window([&] {
    const Outcome w = run(game("--record " + rec.string() + " --frames 1200", dir.path() / "window-data"), dir, "window");
    EXPECT_EQ(w.code, 0) << w.err;
  });
  using namespace std::chrono_literals;
  ASSERT_TRUE(xdotool("search --sync --onlyvisible --name '^jumprun$'"));
  std::this_thread::sleep_for(1s);
  auto click = [](int x, int y) { xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"); };
  click(640, 510);  // 开始游戏
  std::this_thread::sleep_for(6s);
  click(640, 480);  // 关闭 on the "进入游戏" panel
  std::this_thread::sleep_for(2s);  // the advertisement that button asks for (input to it is not the game's)
  xdotool("keydown w");
  std::this_thread::sleep_for(4s);
  xdotool("keyup w");
  std::this_thread::sleep_for(3s);
  click(640, 280);  // 免费复活(3)
  window.join();

  const std::string windowLog = readText(dir.path() / "window.out");
  const std::string recording = readText(rec);
  EXPECT_NE(recording.find(" pointer down "), std::string::npos) << recording;
  EXPECT_NE(recording.find(" key down W"), std::string::npos) << recording << "\nlog:\n" << windowLog;
  EXPECT_NE(windowLog.find("视点的俯视角度为："), std::string::npos) << "the start button was not pressed:\n" << windowLog;
  EXPECT_NE(windowLog.find("玩家死亡"), std::string::npos) << "the walk did not reach the pit:\n" << windowLog;

  const Outcome replay = run(std::string(JR_JUMPRUN) + " --headless --data-dir " + (dir.path() / "replay-data").string() +
                             " --script " + rec.string(),
                         dir, "replay");
  ASSERT_EQ(replay.code, 0) << replay.err;
  EXPECT_EQ(linesOf(replay.out), linesOf(windowLog)) << "recording:\n" << recording;
}

TEST(Play, TheWindowWritesAHostReportWithItsSummaryAndTimeline) {
  test::TempDir dir;
  const auto report = dir.path() / "window.jsonl";
  const Outcome r = run(game("--frames 30 --host-report " + report.string(), dir.path() / "data"), dir, "report");
  ASSERT_EQ(r.code, 0) << r.err;
  // The home scene's set-up calls, answered by the simulator, then the end of the run.
  const std::vector<std::string> lines = linesOf(readText(report));
  ASSERT_GE(lines.size(), 5u) << readText(report);
  EXPECT_NE(lines[0].find(R"("scene":"Home","build":0,"dir":"scene")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("dir":"call","method":"SetEmail","args":["QV_EmailManager","setEmail",)"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find(R"("kind":"EmailManager","result":"answered")"), std::string::npos) << lines[1];
  EXPECT_NE(lines.back().find(R"("dir":"end")"), std::string::npos) << lines.back();
  // The summary after the log, and the same beside the report with the timeline.
  const std::size_t summary = r.out.find("Host report: 1 run");
  ASSERT_NE(summary, std::string::npos) << r.out;
  EXPECT_EQ(readText(dir.path() / "window.summary.txt"), r.out.substr(summary));
  EXPECT_EQ(readText(dir.path() / "window.timeline.svg").rfind("<svg ", 0), 0u);
}

TEST(Play, WithoutADisplayThePlayerIsToldInOneLineToRunHeadless) {
  test::TempDir dir;
  const Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY " + game("", dir.path() / "data"), dir, "nodisplay");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  const auto lines = linesOf(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace jr::desktop
