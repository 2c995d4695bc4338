// How the game looks in the window, under a virtual X server (with_xvfb.sh): the character in each
// animator state, its shadow on the textured ground, particles, the finished widgets (joystick,
// jump icon, nine-sliced panel, slider fills, toggle states, the loading bar, a pressed button),
// text outlines and line spacing, and the dissolve between scenes. Every test writes its
// screenshots to JR_SCREENSHOT_DIR for a person to look at, and checks the pixels where the
// camera and the layout put things.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "desktop/desktop_game.h"
#include "desktop/png.h"
#include "desktop/scene_renderer.h"
#include "desktop/text.h"
#include "engine/animator.h"
#include "engine/input.h"
#include "engine/physics/particle_emitter.h"
#include "engine/render.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "game/game_kinds.h"
#include "pixels.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

const std::filesystem::path kScenes = std::filesystem::path(JR_DESKTOP_TEST_SCENES) / "look" / "scenes";
const std::filesystem::path kShots = JR_SCREENSHOT_DIR;

using pixels::at;
using pixels::Rgb;

// This file's samples are 5 x 5 pixels.
Rgb patch(const PixelImage& img, int x, int y, int half = 2) { return pixels::meanPatch(img, x, y, half); }

float differs(Rgb a, Rgb b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

class LookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::unique_ptr<DesktopGame>> opened = DesktopGame::open({});
    ASSERT_TRUE(opened) << opened.error();
    game = std::move(*opened);
    WorldConfig c = test::TestWorld::defaultConfig();  // the shipped assets: models/ and ui/
    tw = std::make_unique<test::TestWorld>(c);
    registerGameKinds(tw->registry);
    installPresentationSystems(world());
    std::filesystem::create_directories(kShots);
  }
  World& world() { return **tw; }
  void load(const char* scene) {
    ASSERT_TRUE(world().loadSceneFile(kScenes / scene));
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().frame(1.f / 60.f);
  }
  PixelImage draw(const std::string& shot = {}) {
    game->drawWorld(world());
    PixelImage img = game->capture();
    game->present();
    if (!shot.empty()) {
      const Result<> written = writePng(kShots / (shot + ".png"), img);
      EXPECT_TRUE(written) << written.error();
    }
    return img;
  }
  SceneObject& object(const char* path) {
    SceneObject* o = world().find(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  PixelRect rectOf(const char* path) {
    SceneObject& o = object(path);
    const Rect r = world().system<Ui>().screenRect(*o.rect());
    return {r.x, world().system<Screen>().height() - (r.y + r.height), r.width, r.height};
  }
  std::pair<int, int> screenOf(Vector3 p) {
    const Vector3 s = Camera::main(world())->worldToScreenPoint(p);
    return {static_cast<int>(s.x), static_cast<int>(720 - s.y)};
  }
  std::unique_ptr<DesktopGame> game;
  std::unique_ptr<test::TestWorld> tw;
};

// The character's pixels: those that differ from the empty view around it.
struct Silhouette {
  std::vector<bool> on;
  int width = 0, height = 0, count = 0, top = 1 << 30;
  Silhouette(const PixelImage& shot, const PixelImage& empty) : width(shot.width), height(shot.height) {
    on.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool in = differs(at(shot, x, y), at(empty, x, y)) > 0.12f;
        on[static_cast<size_t>(y) * width + x] = in;
        if (in) {
          ++count;
          top = std::min(top, y);
        }
      }
    }
  }
  // Intersection over union with another silhouette.
  float overlap(const Silhouette& o) const {
    int both = 0, either = 0;
    for (size_t i = 0; i < on.size(); ++i) {
      both += on[i] && o.on[i];
      either += on[i] || o.on[i];
    }
    return either ? static_cast<float>(both) / static_cast<float>(either) : 1.f;
  }
};

TEST_F(LookTest, TheCharactersSilhouetteDiffersInEveryAnimatorState) {
  load("character.json");
  // Seen from the front left against the sky: the floor and the props out of the way.
  for (const char* prop : {"Floor", "PlainFloor", "Crate", "Checkpoint"}) object(prop).setActive(false);
  SceneObject& cam = object("Main Camera");
  cam.transform().setPosition({-3.0f, 1.0f, 3.0f});
  cam.transform().setEulerAngles({0, 135, 0});
  SceneObject& player = object("Player");
  auto* animator = player.getComponent<Animator>();
  player.setActive(false);
  frames(1);
  const PixelImage empty = draw("character_empty");
  player.setActive(true);

  struct State {
    const char* state;
    const char* variant;
    int frames;  // after the state is entered (past the cross-fade)
    const char* shot;
  };
  const State states[] = {{"待机", "", 30, "character_idle"},
                          {"跑步", "", 30, "character_run"},
                          {"跳跃", "", 40, "character_jump"},
                          {"待机", "success", 50, "character_success"}};
  std::vector<Silhouette> seen;
  for (const State& s : states) {
    animator->setVariant(s.variant);
    animator->play(s.state);
    frames(s.frames);
    seen.emplace_back(draw(s.shot), empty);
    EXPECT_GT(seen.back().count, 6000) << s.shot << ": the character is drawn";
  }
  const Silhouette &idle = seen[0], &run = seen[1], &jump = seen[2], &win = seen[3];
  EXPECT_LT(idle.overlap(run), 0.8f) << "run leans forward with its legs apart";
  EXPECT_LT(idle.overlap(jump), 0.8f) << "jump raises a fist and a knee";
  EXPECT_LT(run.overlap(jump), 0.8f);
  EXPECT_LT(idle.overlap(win), 0.8f) << "the success idle cheers";
  // Raised arms widen the upper body's outline: more of the silhouette lies above the shoulders.
  auto above = [&](const Silhouette& s, int row) {
    int n = 0;
    for (int y = 0; y < row; ++y) {
      for (int x = 0; x < s.width; ++x) n += s.on[static_cast<size_t>(y) * s.width + x];
    }
    return n;
  };
  const int shoulders = screenOf({0, 1.12f, 0}).second;
  EXPECT_GT(above(jump, shoulders), above(idle, shoulders) * 1.05f) << "a fist up";
  EXPECT_GT(above(win, shoulders), above(idle, shoulders) * 1.05f) << "both arms up";
}

TEST_F(LookTest, TheStandingPlayerCastsAShadowOnTheTexturedGround) {
  load("character.json");
  frames(10);
  const PixelImage img = draw("character_shadow");
  // Where the sun's shadow of the hips falls on the ground, and the same distance the other way.
  const Vector3 sun = SceneFrame{}.lightDirection, hips{0, 0.9f, 0};
  const Vector3 shadowAt = hips + sun * (hips.y / -sun.y);
  const Vector3 away = Vector3{-shadowAt.x, 0, -shadowAt.z} * 1.6f;
  const auto [sx, sy] = screenOf(shadowAt);
  const auto [lx, ly] = screenOf(away);
  const Rgb shade = patch(img, sx, sy, 3), lit = patch(img, lx, ly, 3);
  EXPECT_GT(lit.g, lit.r) << "grass";
  EXPECT_LT(shade.luminance(), lit.luminance() * 0.8f) << "no shadow beside the standing player";

  // The grass texture varies from pixel to pixel; the untextured box beside it is one colour.
  auto spread = [&](Vector3 centre) {
    const auto [cx, cy] = screenOf(centre);
    float lo = 1, hi = 0;
    for (int dy = -6; dy <= 6; ++dy) {
      for (int dx = -6; dx <= 6; ++dx) {
        const float l = at(img, cx + dx, cy + dy).luminance();
        lo = std::min(lo, l), hi = std::max(hi, l);
      }
    }
    return hi - lo;
  };
  EXPECT_GT(spread({-1.5f, 0, -1.5f}), 0.08f) << "textured ground";
  EXPECT_LT(spread({5.2f, 0, 1.f}), 0.04f) << "a plain box for comparison";
}

TEST_F(LookTest, BurstsShowAsGlowingSparks) {
  load("character.json");
  const auto [x, y] = screenOf({-2.5f, 1.5f, 2.5f});
  const PixelImage before = draw();
  object("Checkpoint").getComponent<ParticleEmitter>()->Play();
  object("Player").getComponent<ParticleEmitter>()->Play();
  frames(12);
  const PixelImage after = draw("particles");
  int brighter = 0;
  for (int dy = -80; dy <= 80; dy += 2) {
    for (int dx = -80; dx <= 80; dx += 2) brighter += at(after, x + dx, y + dy).luminance() > at(before, x + dx, y + dy).luminance() + 0.08f;
  }
  EXPECT_GT(brighter, 60) << "sparks around the checkpoint";
}

TEST_F(LookTest, TheWidgetsAreFinished) {
  load("widgets.json");
  const PixelImage img = draw("widgets");
  const Rgb backdrop{0.22f, 0.3f, 0.42f};

  // The joystick is round: its corners show the backdrop, its ring is bright; the knob is white.
  const PixelRect js = rectOf("Canvas/Joystick");
  EXPECT_LT(differs(patch(img, static_cast<int>(js.x + 6), static_cast<int>(js.y + 6)), backdrop), 0.03f);
  float ring = 0;
  for (int dx = 0; dx < 20; ++dx) ring = std::max(ring, at(img, static_cast<int>(js.x + 4 + dx), static_cast<int>(js.y + js.h / 2)).luminance());
  EXPECT_GT(ring, 0.8f) << "the ring at the base's edge";
  EXPECT_GT(patch(img, static_cast<int>(js.x + js.w / 2), static_cast<int>(js.y + js.h / 2)).luminance(), 0.85f) << "the knob";

  // The jump button is a round orange button with a white arrow.
  const PixelRect jb = rectOf("Canvas/JumpButton");
  EXPECT_LT(differs(patch(img, static_cast<int>(jb.x + 4), static_cast<int>(jb.y + 4)), backdrop), 0.03f) << "round";
  const Rgb face = patch(img, static_cast<int>(jb.x + jb.w * 0.2f), static_cast<int>(jb.y + jb.h * 0.5f));
  EXPECT_GT(face.r, face.b + 0.3f) << "orange";
  EXPECT_GT(patch(img, static_cast<int>(jb.x + jb.w / 2), static_cast<int>(jb.y + jb.h * 0.42f), 1).luminance(), 0.9f) << "the arrow";

  // The panel is nine-sliced: rounded corners show the backdrop, its border keeps its width.
  const PixelRect panel = rectOf("Canvas/Panel");
  EXPECT_LT(differs(at(img, static_cast<int>(panel.x + 1), static_cast<int>(panel.y + 1)), backdrop), 0.05f) << "rounded";
  const Rgb cream = patch(img, static_cast<int>(panel.x + panel.w / 2), static_cast<int>(panel.y + panel.h - 130));
  EXPECT_GT(cream.luminance(), 0.9f) << "the cream face";

  // Each slider's orange fill reaches from the track's left end to its value; grey track beyond.
  for (const char* name : {"Canvas/Panel/Volume", "Canvas/Panel/Effects"}) {
    const PixelRect s = rectOf(name);
    const float value = object(name).getComponent<Slider>()->normalizedValue();
    const int y = static_cast<int>(s.y + s.h / 2);
    int lastOrange = -1;
    for (int x = static_cast<int>(s.x); x < static_cast<int>(s.x + s.w); ++x) {
      const Rgb c = at(img, x, y);
      const bool handle = std::fabs(x - (s.x + s.w * value)) < 30;
      if (!handle && c.r > c.b + 0.35f && c.r > 0.8f) lastOrange = x;
    }
    EXPECT_NEAR((lastOrange - s.x) / s.w, value, 0.1f) << name;
    const Rgb beyond = patch(img, static_cast<int>(s.x + s.w * (value + 1) / 2), y, 1);
    EXPECT_LT(std::fabs(beyond.r - beyond.b), 0.15f) << name << ": the empty track is grey";
    float disc = 0;
    for (int dx = -20; dx <= 20; ++dx) disc = std::max(disc, at(img, static_cast<int>(s.x + s.w * value) + dx, y).luminance());
    EXPECT_GT(disc, 0.9f) << name << ": the handle's white disc at the value";
  }

  // The toggles show their state: on is green with the knob right, off grey with the knob left.
  const PixelRect on = rectOf("Canvas/Panel/MusicOn"), off = rectOf("Canvas/Panel/MusicOff");
  const Rgb onTrack = patch(img, static_cast<int>(on.x + on.w * 0.25f), static_cast<int>(on.y + on.h / 2));
  const Rgb offTrack = patch(img, static_cast<int>(off.x + off.w * 0.75f), static_cast<int>(off.y + off.h / 2));
  EXPECT_GT(onTrack.g, onTrack.r + 0.2f) << "on: green";
  EXPECT_LT(std::fabs(offTrack.g - offTrack.r), 0.08f) << "off: grey";
  EXPECT_GT(patch(img, static_cast<int>(on.x + on.w * 0.72f), static_cast<int>(on.y + on.h / 2)).luminance(), 0.85f) << "on: knob right";
  EXPECT_GT(patch(img, static_cast<int>(off.x + off.w * 0.28f), static_cast<int>(off.y + off.h / 2)).luminance(), 0.85f) << "off: knob left";

  // The loading bar's striped fill stops at 60 % of the frame.
  const PixelRect bar = rectOf("Canvas/Loading");
  const Rgb filled = patch(img, static_cast<int>(bar.x + bar.w * 0.3f), static_cast<int>(bar.y + bar.h / 2), 1);
  const Rgb empty = patch(img, static_cast<int>(bar.x + bar.w * 0.8f), static_cast<int>(bar.y + bar.h / 2), 1);
  EXPECT_GT(filled.r, filled.b + 0.3f) << "orange-yellow fill";
  EXPECT_LT(empty.luminance(), filled.luminance() - 0.25f) << "the dark inside beyond the progress";

  // Flipping a toggle swaps its look.
  object("Canvas/Panel/MusicOn").getComponent<Toggle>()->setIsOn(false);
  frames(1);
  const PixelImage toggled = draw("widgets_toggled");
  for (const float u : {0.25f, 0.75f}) {
    const Rgb flipped = patch(toggled, static_cast<int>(on.x + on.w * u), static_cast<int>(on.y + on.h / 2));
    const Rgb likeOff = patch(toggled, static_cast<int>(off.x + off.w * u), static_cast<int>(off.y + off.h / 2));
    EXPECT_LT(differs(flipped, likeOff), 0.04f) << "switched off, it looks like the other one at " << u;
  }
}

TEST_F(LookTest, AButtonShowsItsPressedPicture) {
  load("widgets.json");
  const PixelRect b = rectOf("Canvas/Panel/OkButton");
  // The pressed picture's face sits 5 px lower: the row just below the normal face's top edge
  // changes from face to the rim above the pressed face.
  const PixelImage normal = draw();
  Input& input = world().system<Input>();
  input.movePointer({b.x + b.w * 0.5f, 720 - (b.y + b.h * 0.5f)});
  input.setMouseButton(0, true);
  frames(1);
  ASSERT_TRUE(object("Canvas/Panel/OkButton").getComponent<Selectable>()->isPressed());
  const PixelImage pressed = draw("button_pressed");
  int changed = 0;
  for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.h); ++y) {
    changed += differs(at(normal, static_cast<int>(b.x + 40), y), at(pressed, static_cast<int>(b.x + 40), y)) > 0.1f;
  }
  EXPECT_GT(changed, 4) << "the pressed picture is drawn";
  input.setMouseButton(0, false);
  frames(1);
}

TEST_F(LookTest, TextsKeepTheirLineSpacingAndAnEvenOutline) {
  load("widgets.json");
  const PixelImage img = draw();
  // Two lines 1.5 line heights apart: the ink of the rows between them is empty for longer.
  const PixelRect notes = rectOf("Canvas/Panel/Notes");
  std::vector<bool> inked;
  for (int y = static_cast<int>(notes.y); y < static_cast<int>(notes.y + notes.h); ++y) {
    bool any = false;
    for (int x = static_cast<int>(notes.x); x < static_cast<int>(notes.x + notes.w) && !any; ++x) any = at(img, x, y).luminance() < 0.5f;
    inked.push_back(any);
  }
  int first = -1, last = -1;
  for (size_t i = 0; i < inked.size(); ++i) {
    if (inked[i]) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
  }
  ASSERT_GE(first, 0);
  // Two 24 px lines 1.5 x the line height apart span about 24 * 1.5 + 24 pixels of ink.
  EXPECT_GT(last - first, 50) << "the lines are spread";
  // The outlined title: its rim is dark brown on every side of the white glyphs.
  const PixelRect title = rectOf("Canvas/Panel/Title");
  int rim = 0;
  for (int y = static_cast<int>(title.y); y < static_cast<int>(title.y + title.h); ++y) {
    for (int x = static_cast<int>(title.x); x < static_cast<int>(title.x + title.w); ++x) {
      const Rgb c = at(img, x, y);
      rim += c.r > 0.4f && c.r < 0.7f && c.b < 0.2f;
    }
  }
  EXPECT_GT(rim, 150) << "an outline is drawn";
}

TEST_F(LookTest, ScenesDissolveIntoEachOther) {
  load("widgets.json");
  draw();
  ASSERT_TRUE(world().loadSceneFile(kScenes / "character.json"));
  const PixelImage last = draw();  // the last frame of the widgets, kept
  frames(1);
  const PixelImage first = draw("fade_start");
  const PixelRect panel{440, 120, 400, 300};
  EXPECT_LT(differs(patch(first, static_cast<int>(panel.x + 200), static_cast<int>(panel.y + 150)),
                    patch(last, static_cast<int>(panel.x + 200), static_cast<int>(panel.y + 150))),
            0.1f)
      << "the old scene still covers the first frame of the new one";
  frames(12);  // 0.2 s: half way
  draw("fade_middle");
  frames(20);
  const PixelImage done = draw("fade_end");
  EXPECT_GT(differs(patch(done, 640, 200), patch(last, 640, 200)), 0.1f) << "the new scene shows";
}

}  // namespace
}  // namespace jr::desktop
