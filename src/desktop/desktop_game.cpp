#include "desktop/desktop_game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "desktop/audio_mirror.h"
#include "desktop/frame_stats.h"
#include "desktop/gl.h"
#include "desktop/host_overlays.h"
#include "desktop/input_mapper.h"
#include "desktop/painter.h"
#include "desktop/scene_fade.h"
#include "desktop/scene_renderer.h"
#include "desktop/scene_view.h"
#include "desktop/session_recorder.h"
#include "desktop/text.h"
#include "desktop/ui_drawer.h"
#include "engine/script.h"
#include "engine/world.h"

namespace jr::desktop {

namespace {

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Most world frames run in one pass of the loop when the wall clock has run ahead.
constexpr int kMaxCatchUp = 4;

}  // namespace

double steadySeconds() { return nowSeconds(); }

struct DesktopGame::Parts {
  std::optional<SceneRenderer> scene;
  std::optional<Painter> painter;
  std::unique_ptr<TextRenderer> text;
  std::optional<UiDrawer> ui;
  SceneFade fade;
  AudioMirror audio;
};

DesktopGame::DesktopGame() = default;

DesktopGame::~DesktopGame() {
  parts_.reset();  // GL objects go while the context still exists
  window_.reset();
}

std::unique_ptr<DesktopGame> DesktopGame::open(const WindowSettings& settings, std::string& error) {
  std::unique_ptr<DesktopGame> game(new DesktopGame());
  game->openedAt_ = nowSeconds();
  game->window_ = Window::open(settings, error);
  if (!game->window_) return nullptr;
  std::string fontError;
  const std::optional<FontFile> font = findCjkFont(fontError);
  if (!font) {
    error = fontError;
    return nullptr;
  }
  try {
    game->parts_ = std::make_unique<Parts>();
    game->parts_->scene.emplace(SceneRendererSettings::forRenderer(game->window_->rendererName()));
    game->parts_->painter.emplace();
    game->parts_->text = std::make_unique<TextRenderer>(*font);
    game->parts_->ui.emplace(*game->parts_->painter, *game->parts_->text);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  // Show something at once: the window is cleared while the first scene loads.
  glClearColor(0.08f, 0.09f, 0.11f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  return game;
}

std::string DesktopGame::description() const {
  std::string s = "window " + std::to_string(window_->width()) + "x" + std::to_string(window_->height()) + ", OpenGL " +
                  window_->rendererName() + ", font " + parts_->text->font().path.string();
  const SceneRendererSettings& q = parts_->scene->settings();
  s += q.samples > 1 ? ", " + std::to_string(q.samples) + "x multisampling" : ", no multisampling";
  s += ", shadow map " + std::to_string(q.shadowMapSize);
  s += parts_->audio.available() ? ", sound on" : ", sound off: " + parts_->audio.error();
  return s;
}

PixelImage DesktopGame::capture() const {
  PixelImage img;
  img.width = window_->width();
  img.height = window_->height();
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  std::vector<std::uint8_t> flipped(img.rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const size_t stride = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y) {
    std::copy_n(flipped.data() + static_cast<size_t>(img.height - 1 - y) * stride, stride,
                img.rgba.data() + static_cast<size_t>(y) * stride);
  }
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the window is opaque
  return img;
}

void DesktopGame::drawWorld(World& world, const std::function<void(Painter&, TextRenderer&)>& onTop) {
  Parts& p = *parts_;
  const int w = window_->width(), h = window_->height();
  const SceneView view = buildSceneView(world, w, h);
  glViewport(0, 0, w, h);
  glClearColor(0.08f, 0.09f, 0.11f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.hasCamera) p.scene->draw(view.frame);
  p.painter->begin(w, h);
  p.ui->draw(world);
  p.fade.draw(world, *p.painter);
  if (onTop) onTop(*p.painter, *p.text);
  p.painter->end();
  p.fade.keep(world, w, h);
}

void DesktopGame::present() {
  window_->swap();
  parts_->text->endFrame();
}

DesktopRunResult DesktopGame::run(World& world, ScriptCommands& commands, ScriptPlayer* script, bool& quit,
                                  const DesktopRunSettings& settings) {
  DesktopRunResult result;
  Parts& p = *parts_;

  OverlaySettings overlaySettings;
  if (!settings.hostFile.empty()) {
    std::string overlayError;
    overlaySettings = OverlaySettings::fromHostFile(settings.hostFile, overlayError);
    if (!overlayError.empty()) std::fprintf(stderr, "jumprun: host overlays: %s\n", overlayError.c_str());
  }
  if (!settings.endVideo) overlaySettings.video = false;
  HostOverlays overlays(overlaySettings);
  const bool overlaysOn = settings.hostOverlays;

  // Log lines go to standard output as before; the overlays read the host's lines among them.
  world.log().setSink([&overlays, overlaysOn](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    if (overlaysOn) overlays.logLine(line);
  });

  std::unique_ptr<SessionRecorder> recorder;
  if (!settings.record.empty()) {
    recorder = std::make_unique<SessionRecorder>(settings.record, settings.recordComment);
    if (!recorder->ok()) {
      result.exitCode = 2;
      result.error = recorder->error();
      world.log().setSink({});
      return result;
    }
  }

  InputMapper mapper;
  auto resized = [&] {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_->handle(), &pw, &ph);
    mapper.setWindowSize(pw, ph, window_->width(), window_->height());
  };
  resized();
  std::vector<ScriptEvent> pending{mapper.screenCommand()};
  // A finished video is told to the host between frames, and recorded for the replay.
  std::vector<bool> videoEnds;
  overlays.onVideoClosed = [&videoEnds](bool rewarded) { videoEnds.push_back(rewarded); };

  auto apply = [&](ScriptEvent e, double at) {
    e.time = at;
    const ScriptCommands::Entry* entry = commands.find(e.command);
    if (!entry) return;
    entry->handler(world, e);
    if (recorder) recorder->write(e);
  };

  FrameStats stats;
  bool showStats = false;
  bool running = true;
  bool covered = false;
  double accumulator = 0;
  double last = nowSeconds();
  bool firstShown = false;
  const bool stopAfterFrames = settings.frames >= 0;

  while (running) {
    const double passStart = nowSeconds();
    const double wall = passStart - last;
    last = passStart;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        running = false;
        continue;
      }
      if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          resized();
          pending.push_back(mapper.screenCommand());
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          mapper.releaseAll(pending);
        }
        continue;
      }
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        window_->toggleFullscreen();
        continue;
      }
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) {
        showStats = !showStats;
        continue;
      }
      if (overlays.covering()) {
        // The host's overlay takes the pointer and Escape; nothing reaches the game.
        int pw = 1, ph = 1;
        SDL_GetWindowSize(window_->handle(), &pw, &ph);
        const float sx = static_cast<float>(window_->width()) / static_cast<float>(std::max(pw, 1));
        const float sy = static_cast<float>(window_->height()) / static_cast<float>(std::max(ph, 1));
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) overlays.pointerDown(e.button.x * sx, e.button.y * sy);
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) overlays.pointerUp(e.button.x * sx, e.button.y * sy);
        if (e.type == SDL_FINGERDOWN) overlays.pointerDown(e.tfinger.x * window_->width(), e.tfinger.y * window_->height());
        if (e.type == SDL_FINGERUP) overlays.pointerUp(e.tfinger.x * window_->width(), e.tfinger.y * window_->height());
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) overlays.escape();
        continue;
      }
      mapper.translate(e, pending);
    }

    FrameTiming timing;
    if (covered) {
      overlays.update(wall);
      if (!overlays.covering()) {
        covered = false;
        p.audio.suspend(false);
        accumulator = 0;
      }
    }
    for (bool rewarded : videoEnds) {
      settings.endVideo(rewarded);
      ScriptEvent v;
      v.command = "video";
      v.args = {rewarded ? "end" : "skip"};
      v.time = world.time().unscaledTime();
      if (recorder) recorder->write(v);
    }
    videoEnds.clear();

    if (!covered && running) {
      int toRun = 1;
      if (settings.paced) {
        accumulator = std::min(accumulator + wall, static_cast<double>(settings.frameTime) * kMaxCatchUp);
        toRun = static_cast<int>(accumulator / settings.frameTime);
        accumulator -= toRun * static_cast<double>(settings.frameTime);
        if (!firstShown) toRun = std::max(toRun, 1);  // the first frame shown is a frame of the game
      }
      const double gameStart = nowSeconds();
      for (int i = 0; i < toRun && running; ++i) {
        if (stopAfterFrames && result.framesRun >= settings.frames) break;
        const double at = world.time().unscaledTime();
        mapper.flushMotion(pending);
        for (ScriptEvent& ev : pending) apply(std::move(ev), at);
        pending.clear();
        if (script) script->applyDue(world, at);
        if (quit) {
          running = false;
          break;
        }
        world.frame(settings.frameTime);
        ++result.framesRun;
        if (overlays.covering()) {
          covered = true;
          mapper.releaseAll(pending);
          break;
        }
        if (stopAfterFrames && !settings.screenshot.empty() && result.framesRun >= settings.frames) break;
      }
      timing.game = (nowSeconds() - gameStart) * 1000.0;
      p.audio.sync(world);
      if (covered) p.audio.suspend(true);
      if (recorder) recorder->flush();
    }

    // Draw: the 3D view, the UI, the host's overlay, the frame-time overlay.
    const double drawStart = nowSeconds();
    drawWorld(world, [&](Painter& painter, TextRenderer& text) {
      if (covered) overlays.draw(painter, text);
      if (showStats) stats.draw(painter, text, p.scene->lastTriangles(), p.scene->lastDrawCalls() + painter.drawCalls(),
                                text.cached());
    });
    if (showStats) glFinish();
    timing.draw = (nowSeconds() - drawStart) * 1000.0;

    const bool shot = !settings.screenshot.empty() && stopAfterFrames && result.framesRun >= settings.frames;
    if (shot) {
      std::string error;
      if (!writePng(settings.screenshot, capture(), error)) {
        result.exitCode = 1;
        result.error = error;
      }
      running = false;
    }
    present();
    if (!firstShown) {
      firstShown = true;
      result.firstFrameMs = (nowSeconds() - (settings.startedAt > 0 ? settings.startedAt : openedAt_)) * 1000.0;
    }
    timing.total = (nowSeconds() - passStart) * 1000.0;
    stats.add(timing, wall);
    if (stopAfterFrames && settings.screenshot.empty() && result.framesRun >= settings.frames) running = false;
    if ((settings.paced || covered) && running) {
      const double spare = settings.frameTime - (nowSeconds() - passStart) - 0.001;
      if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000.0));
    }
  }
  if (recorder) recorder->finish(world.time().unscaledTime());
  if (!settings.screenshot.empty() && result.framesRun < settings.frames && result.exitCode == 0) {
    result.exitCode = 1;
    result.error = "the game ended after " + std::to_string(result.framesRun) + " frames, before frame " +
                   std::to_string(settings.frames) + "; no screenshot written";
  }
  result.averageFrameMs = stats.averageTotal();
  result.residentMB = static_cast<double>(residentBytes()) / (1024.0 * 1024.0);
  world.log().setSink({});
  return result;
}

}  // namespace jr::desktop
