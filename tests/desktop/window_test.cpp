// The window draws the engine's models: run under a virtual X server (with_xvfb.sh), these tests
// render the showcase scene and read the pixels back where the layout and the camera put things.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <set>

#include "desktop/desktop_game.h"
#include "desktop/frame_stats.h"
#include "desktop/host_overlays.h"
#include "desktop/painter.h"
#include "desktop/scene_renderer.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"
#include "game/game_kinds.h"
#include "pixels.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

using pixels::at;
using pixels::Rgb;

// The mean colour of a 7 x 7 square around (x, y).
Rgb patch(const PixelImage& img, int x, int y, int half = 3) { return pixels::meanPatch(img, x, y, half); }

float distance(Rgb a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

// Pixels inside the rectangle that differ clearly from `background`.
int inked(const PixelImage& img, const PixelRect& r, Rgb background) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      const Rgb c = at(img, x, y);
      if (std::max({std::fabs(c.r - background.r), std::fabs(c.g - background.g), std::fabs(c.b - background.b)}) > 0.3f) ++n;
    }
  }
  return n;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::unique_ptr<DesktopGame>> opened = DesktopGame::open({});
    ASSERT_TRUE(opened) << opened.error();
    game = std::move(*opened);
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = std::filesystem::path(JR_DESKTOP_TEST_SCENES) / "showcase";
    tw = std::make_unique<test::TestWorld>(c);
    registerGameKinds(tw->registry);
    installPresentationSystems(world());
    ASSERT_TRUE(world().loadScene(0));
    frames(3);
  }
  World& world() { return **tw; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().frame(1.f / 60.f);
  }
  PixelImage draw(const std::function<void(Painter&, TextRenderer&)>& onTop = {}) {
    game->drawWorld(world(), onTop);
    PixelImage img = game->capture();
    game->present();
    return img;
  }
  // Where the layout puts an element, in window pixels (origin top left).
  PixelRect rectOf(const char* path) {
    SceneObject* o = world().find(path);
    EXPECT_TRUE(o && o->rect()) << path;
    if (!o || !o->rect()) return {};
    const Rect r = world().system<Ui>().screenRect(*o->rect());
    return {r.x, world().system<Screen>().height() - (r.y + r.height), r.width, r.height};
  }
  std::unique_ptr<DesktopGame> game;
  std::unique_ptr<test::TestWorld> tw;
};

TEST_F(WindowTest, TheSceneAndTheUiAreDrawnWhereTheyBelong) {
  const PixelImage img = draw();
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);

  std::set<int> colours;
  for (size_t i = 0; i < img.rgba.size(); i += 4 * 97) colours.insert((img.rgba[i] >> 4) << 8 | (img.rgba[i + 1] >> 4) << 4 | (img.rgba[i + 2] >> 4));
  EXPECT_GT(colours.size(), 40u) << "the frame looks blank";

  // Elements sampled just inside their left edge, where no label is.
  struct Case {
    const char* path;
    Color expected;
    float tolerance;
  };
  const Color orange{0.96f, 0.5f, 0.16f, 1};
  const Color panel{0.97f, 0.96f, 0.93f, 1};
  const Case cases[] = {
      {"Canvas/Panel", panel, 0.05f},
      {"Canvas/Panel/StartButton", orange, 0.03f},
      // Not interactable: x 0.78 and half transparent over the panel.
      {"Canvas/Panel/LockedButton", {0.5f * 0.78f * 0.96f + 0.5f * 0.97f, 0.5f * 0.78f * 0.5f + 0.5f * 0.96f, 0.5f * 0.78f * 0.16f + 0.5f * 0.93f, 1}, 0.05f},
      {"Canvas/Panel/Volume/Fill", {0.95f, 0.55f, 0.15f, 1}, 0.03f},
      {"Canvas/Panel/Music/Check", {0.2f, 0.7f, 0.35f, 1}, 0.03f},
      {"Canvas/Panel/Level", {1, 1, 1, 1}, 0.03f},
      {"Canvas/TopBar", {0.1f * 0.85f + 0.15f * 0.8f, 0.12f * 0.85f + 0.15f * 0.88f, 0.18f * 0.85f + 0.15f * 0.96f, 1}, 0.1f},
  };
  for (const Case& c : cases) {
    const PixelRect r = rectOf(c.path);
    const Rgb got = patch(img, static_cast<int>(r.x + std::min(12.f, r.w * 0.25f)), static_cast<int>(r.y + r.h * 0.5f), 2);
    EXPECT_LT(distance(got, c.expected), c.tolerance) << c.path << " is " << got.r << ", " << got.g << ", " << got.b;
  }

  // Texts: their rectangles hold glyphs; a stretch of the panel with no element holds none.
  const Rgb bar = patch(img, 1260, 40);
  const Rgb paper = patch(img, static_cast<int>(rectOf("Canvas/Panel").x + 10), static_cast<int>(rectOf("Canvas/Panel").y + 10));
  EXPECT_GT(inked(img, rectOf("Canvas/TopBar/Title"), bar), 2000);
  EXPECT_GT(inked(img, rectOf("Canvas/Panel/Heading"), paper), 300);
  EXPECT_GT(inked(img, rectOf("Canvas/Panel/Tip"), paper), 800);
  EXPECT_GT(inked(img, rectOf("Canvas/Panel/StartButton"), {0.96f, 0.5f, 0.16f}), 800);
  const PixelRect panelRect = rectOf("Canvas/Panel");
  EXPECT_EQ(inked(img, {panelRect.x + 4, panelRect.y + panelRect.h - 40, panelRect.w - 8, 30}, paper), 0);

  // 3D: sky above the horizon, ground below, and the player's shadow darker than the ground.
  const Rgb sky = patch(img, 300, 110);
  EXPECT_GT(sky.b, sky.r + 0.1f) << "sky " << sky.r << ", " << sky.g << ", " << sky.b;
  Camera* cam = Camera::main(world());
  ASSERT_TRUE(cam);
  auto screenOf = [&](Vector3 p) {
    const Vector3 s = cam->worldToScreenPoint(p);
    return std::pair{static_cast<int>(s.x), static_cast<int>(720 - s.y)};
  };
  // The sun's shadow of the floating player's middle on the ground (y = 0).
  const Vector3 sun = SceneFrame{}.lightDirection, middle{0, 2.2f, 4};
  const auto [sx, sy] = screenOf(middle + sun * (middle.y / -sun.y));
  const auto [gx, gy] = screenOf({1.5f, 0, 1.5f});  // open ground nearer the camera
  const Rgb shadow = patch(img, sx, sy, 2), ground = patch(img, gx, gy, 2);
  EXPECT_GT(ground.g, ground.r) << "ground";
  EXPECT_LT(shadow.luminance(), ground.luminance() * 0.8f) << "no shadow under the player";
}

TEST_F(WindowTest, SpritesComeFromTheSpritesFolder) {
  // "Canvas/Jump" shows sprites/circle.png tinted white at 35 %: inside the disc the tint
  // lightens the scene, in the rectangle's corners (outside the disc) the scene shows unchanged.
  const PixelImage img = draw();
  const PixelRect r = rectOf("Canvas/Jump");
  const Rgb inside = patch(img, static_cast<int>(r.x + r.w * 0.2f), static_cast<int>(r.y + r.h * 0.5f), 2);
  const Rgb corner = patch(img, static_cast<int>(r.x + 4), static_cast<int>(r.y + 4), 2);
  const Rgb beside = patch(img, static_cast<int>(r.x - 6), static_cast<int>(r.y + 4), 2);
  EXPECT_GT(inside.luminance(), corner.luminance() + 0.12f);
  EXPECT_NEAR(corner.luminance(), beside.luminance(), 0.05f);
}

TEST_F(WindowTest, TheFrameTimeOverlayShowsItsFigures) {
  FrameStats stats;
  for (int i = 0; i < 60; ++i) stats.add({0.4, 3.1, 4.2}, 1.0 / 60.0);
  EXPECT_NEAR(stats.averageTotal(), 4.2, 1e-9);
  EXPECT_NEAR(stats.fps(), 60.0, 1e-6);
  const PixelImage img = draw([&](Painter& p, TextRenderer& t) { stats.draw(p, t, 1234, 18, 42); });
  // Two lines of light text on a dark box at the top left.
  EXPECT_LT(patch(img, 10, 10, 1).luminance(), 0.35f);
  EXPECT_GT(inked(img, {12, 10, 400, 20}, patch(img, 10, 10, 1)), 400);
  EXPECT_GT(inked(img, {12, 30, 400, 20}, patch(img, 10, 10, 1)), 400);
}

TEST_F(WindowTest, ButtonsShowTheirState) {
  const PixelRect start = rectOf("Canvas/Panel/StartButton");
  const int x = static_cast<int>(start.x + 12), y = static_cast<int>(start.y + start.h * 0.5f);
  const Rgb normal = patch(draw(), x, y, 2);
  // Press and hold on the button: the pointer in engine pixels, origin lower left.
  Input& input = world().system<Input>();
  input.movePointer({start.x + start.w * 0.5f, 720 - (start.y + start.h * 0.5f)});
  input.setMouseButton(0, true);
  frames(1);
  ASSERT_TRUE(world().find("Canvas/Panel/StartButton")->getComponent<Selectable>()->isPressed());
  const Rgb pressed = patch(draw(), x, y, 2);
  EXPECT_NEAR(pressed.r, normal.r * 0.78f, 0.03f);
  EXPECT_NEAR(pressed.g, normal.g * 0.78f, 0.03f);
  input.setMouseButton(0, false);
  frames(1);
  const Rgb released = patch(draw(), x, y, 2);
  EXPECT_NEAR(released.r, normal.r, 0.02f);
}

TEST_F(WindowTest, TheUiScalesWithTheWindow) {
  SDL_SetWindowSize(game->window().handle(), 960, 540);
  for (int i = 0; i < 20 && game->window().width() != 960; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  ASSERT_EQ(game->window().width(), 960);
  world().system<Screen>().setSize(960, 540);
  frames(1);
  const PixelImage img = draw();
  ASSERT_EQ(img.width, 960);
  const PixelRect start = rectOf("Canvas/Panel/StartButton");
  EXPECT_NEAR(start.w, 180 * 0.75f, 1.f);
  const Rgb got = patch(img, static_cast<int>(start.x + 9), static_cast<int>(start.y + start.h * 0.5f), 2);
  EXPECT_LT(distance(got, {0.96f, 0.5f, 0.16f, 1}), 0.03f);
  EXPECT_GT(inked(img, start, {0.96f, 0.5f, 0.16f}), 400);
}

TEST_F(WindowTest, TheRewardedVideoOverlayCoversTheGameAndItsSkipButtonGivesNoReward) {
  OverlaySettings s;
  s.videoSeconds = 5;
  HostOverlays overlays(s);
  std::vector<bool> closed;
  overlays.onVideoClosed = [&](bool rewarded) { closed.push_back(rewarded); };
  overlays.logLine("host: ShowVideo(\"QV_RewardManager\", \"RewardCallBack\", \"\")");
  const PixelImage img = draw([&](Painter& p, TextRenderer& t) { overlays.draw(p, t); });
  // The panel of the game no longer shows through; the countdown and the skip label do.
  const PixelRect panel = rectOf("Canvas/Panel");
  EXPECT_LT(patch(img, static_cast<int>(panel.x + 10), static_cast<int>(panel.y + panel.h - 10)).luminance(), 0.2f);
  const PixelRect skip = overlays.buttonRect();
  ASSERT_GT(skip.w, 0);
  EXPECT_GT(inked(img, skip, patch(img, static_cast<int>(skip.x + 3), static_cast<int>(skip.y + 3), 1)), 100);
  EXPECT_GT(inked(img, {0, 540, 1280, 80}, {0.05f, 0.06f, 0.08f}), 500);
  overlays.pointerDown(skip.x + 5, skip.y + 5);
  overlays.pointerUp(skip.x + 5, skip.y + 5);
  EXPECT_FALSE(overlays.covering());
  EXPECT_EQ(closed, std::vector<bool>{false});
}

TEST_F(WindowTest, AnInterstitialCardNamesTheAdvertisement) {
  HostOverlays overlays;
  overlays.interstitial("ShowADOnPause");
  const PixelImage img = draw([&](Painter& p, TextRenderer& t) { overlays.draw(p, t); });
  const Rgb card = patch(img, 640, 360 - 150);
  EXPECT_GT(card.luminance(), 0.9f);
  // The card's body line (the advertisement's name) is dark text on the card.
  EXPECT_GT(inked(img, {360, 360 - 20, 560, 50}, card), 200);
  // Around the card the game is dimmed.
  const Rgb corner = patch(img, 20, 700);
  EXPECT_LT(corner.luminance(), 0.45f);
}

}  // namespace
}  // namespace jr::desktop
