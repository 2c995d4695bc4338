/*
 * Opens the window with its drawing and sound parts and runs the game loop in it. Each pass of
 * run() collects events into a list of pending commands, runs the world frames that are due, draws
 * and presents the picture, then sleeps off spare time. A Loop object carries the state these
 * steps share. Window input is queued and applied just before a world frame, where it is also
 * recorded with the world's time.
 */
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

// The optional and pointer members are filled one by one in open(), once the window exists; fade
// and audio are constructed with the struct. ui is built from painter and text and is declared
// after them, so it is destroyed before them.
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

Result<std::unique_ptr<DesktopGame>> DesktopGame::open(const WindowSettings& settings) {
  std::unique_ptr<DesktopGame> game(new DesktopGame());
  game->openedAt_ = nowSeconds();
  // The window comes first: the GL parts need its context, and the scene settings depend on its
  // renderer name. On an early return the half-built game is destroyed along with its window.
  Result<std::unique_ptr<Window>> window = Window::open(settings);
  if (!window) return fail(window.error());
  game->window_ = std::move(*window);
  Result<FontFile> font = findCjkFont();
  if (!font) return fail(font.error());
  try {
    game->parts_ = std::make_unique<Parts>();
    game->parts_->scene.emplace(SceneRendererSettings::forRenderer(game->window_->rendererName()));
    game->parts_->painter.emplace();
    game->parts_->text = std::make_unique<TextRenderer>(*font);
    game->parts_->ui.emplace(*game->parts_->painter, *game->parts_->text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // Show something at once: the window is cleared while the first scene loads.
  glClearColor(0.08f, 0.09f, 0.11f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  return Result<std::unique_ptr<DesktopGame>>(std::move(game));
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

// Reads the back buffer, so it must be called after drawing and before present() swaps it away.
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
    // GL returns the bottom row first: for a height of 3, output row 0 comes from row 2 of
    // flipped.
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
  // Without a camera the 3D view is left out, but the UI and overlays are still drawn on the clear
  // colour.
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

// ---------------------------------------------------------------------------------------------
// The loop

struct DesktopGame::Loop {
  // Keeps references to the caller's objects, settings included, so a Loop must not outlive the
  // run() call that made it. script may be null.
  Loop(World& w, ScriptCommands& c, ScriptPlayer* s, bool& q, const DesktopRunSettings& r, OverlaySettings o)
      : world(w), commands(c), script(s), quit(q), settings(r), overlays(o) {}

  World& world;
  ScriptCommands& commands;
  ScriptPlayer* script;
  bool& quit;
  const DesktopRunSettings& settings;
  HostOverlays overlays;
  InputMapper mapper;
  std::unique_ptr<SessionRecorder> recorder;
  std::vector<ScriptEvent> pending;  // input for the next frame
  std::vector<bool> videoEnds;       // videos closed in the window, for the host between frames
  FrameStats stats;
  FrameTiming timing;
  DesktopRunResult result;
  std::optional<std::string> failure;
  bool running = true;
  bool covered = false;  // an overlay covers the game: no frame runs
  bool showStats = false;
  bool firstShown = false;
  double accumulator = 0;  // wall-clock seconds not yet run as frames
  double last = 0;         // when the previous pass began
  double passStart = 0;
  double wall = 0;         // seconds since the previous pass began

  // A negative frame count means no limit. With 0, reachedFrames() holds at once: no world frame
  // runs, yet one picture is drawn before the loop ends.
  bool stopsAfterFrames() const { return settings.frames >= 0; }
  bool reachedFrames() const { return stopsAfterFrames() && result.framesRun >= settings.frames; }
  bool wantsScreenshot() const { return !settings.screenshot.empty() && stopsAfterFrames(); }
  /// Applies an input command before the next frame, and records it.
  void apply(ScriptEvent e, double at) {
    // Stamped with the world's time at the frame about to run, so a recording places it there.
    e.time = at;
    const ScriptCommands::Entry* entry = commands.find(e.command);
    if (!entry) return;
    entry->handler(world, e);
    if (recorder) recorder->write(e);
  }
  void resized(Window& window) {
    int pw = 0, ph = 0;
    // SDL gives mouse positions in window units, which can differ from drawable pixels on a
    // high-DPI display, so the mapper gets both sizes.
    SDL_GetWindowSize(window.handle(), &pw, &ph);
    mapper.setWindowSize(pw, ph, window.width(), window.height());
  }
};

// Drains the event queue by priority: quit and window events, then the host's own keys, then an
// open overlay, and last the game. F11 and F3 therefore work under an overlay too.
void DesktopGame::poll(Loop& loop) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      loop.running = false;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        loop.resized(*window_);
        // Queued like a key press, so the world learns the new size before its next frame and a
        // recording keeps it.
        loop.pending.push_back(loop.mapper.screenCommand());
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        loop.mapper.releaseAll(loop.pending);
      }
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
      window_->toggleFullscreen();
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) {
      loop.showStats = !loop.showStats;
      continue;
    }
    if (loop.overlays.covering()) {
      // The host's overlay takes the pointer and Escape; nothing reaches the game.
      if (const std::optional<OverlayPress> press = loop.mapper.overlayPress(e)) {
        if (press->down) loop.overlays.pointerDown(press->x, press->y);
        else loop.overlays.pointerUp(press->x, press->y);
      }
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) loop.overlays.escape();
      continue;
    }
    loop.mapper.translate(e, loop.pending);
  }
}

void DesktopGame::runDueFrames(Loop& loop) {
  Parts& p = *parts_;
  if (loop.covered) {
    loop.overlays.update(loop.wall);
    if (!loop.overlays.covering()) {
      // The game goes on from what the player holds now, without catching up the covered time.
      loop.covered = false;
      p.audio.suspend(false);
      loop.accumulator = 0;
      loop.mapper.resume(HeldInput::fromSdl(), loop.pending);
    }
  }
  for (bool rewarded : loop.videoEnds) {
    loop.settings.endVideo(rewarded);
    ScriptEvent v;
    v.command = "video";
    v.args = {rewarded ? "end" : "skip"};
    v.time = loop.world.time().unscaledTime();
    if (loop.recorder) loop.recorder->write(v);
  }
  loop.videoEnds.clear();
  if (loop.covered || !loop.running) return;

  const float frameTime = loop.settings.frameTime;
  int toRun = 1;
  if (loop.settings.paced) {
    // The cap drops time beyond kMaxCatchUp frames, so a long stall slows the game instead of
    // causing a burst of frames. With a frame time of 0.02, 0.05 seconds give 2 frames and leave
    // 0.01; 0.5 seconds are cut to 0.08, which is 4 frames.
    loop.accumulator = std::min(loop.accumulator + loop.wall, static_cast<double>(frameTime) * kMaxCatchUp);
    toRun = static_cast<int>(loop.accumulator / frameTime);
    loop.accumulator -= toRun * static_cast<double>(frameTime);
    // The first pass has hardly any wall time behind it and would otherwise run no frame.
    if (!loop.firstShown) toRun = std::max(toRun, 1);  // the first frame shown is a frame of the game
  }
  const double gameStart = nowSeconds();
  for (int i = 0; i < toRun && loop.running && !loop.reachedFrames(); ++i) {
    const double at = loop.world.time().unscaledTime();
    loop.mapper.flushMotion(loop.pending);
    // The first frame of a pass takes the whole queue; catch-up frames after it find only what
    // flushMotion() adds. When no frame is due, the queue waits for a later pass.
    for (ScriptEvent& ev : loop.pending) loop.apply(std::move(ev), at);
    loop.pending.clear();
    if (loop.script) loop.script->applyDue(loop.world, at);
    // Tested after input and script, as either may ask to quit, and before the frame, so none runs
    // after the request.
    if (loop.quit) {
      loop.running = false;
      break;
    }
    loop.world.frame(frameTime);
    ++loop.result.framesRun;
    if (loop.settings.afterFrame) loop.settings.afterFrame(loop.world);
    // The frame's log lines can open an overlay. Remaining catch-up frames are then skipped, and
    // the time they stood for is cleared on resuming.
    if (loop.overlays.covering()) {
      // Input stays as it is under the overlay; see InputMapper::resume.
      loop.covered = true;
      break;
    }
    if (loop.wantsScreenshot() && loop.reachedFrames()) break;
  }
  loop.timing.game = (nowSeconds() - gameStart) * 1000.0;
  p.audio.sync(loop.world);
  // Comes after sync(), so channels it has just started are paused as well.
  if (loop.covered) p.audio.suspend(true);
  if (loop.recorder) loop.recorder->flush();
}

void DesktopGame::drawAndPresent(Loop& loop) {
  Parts& p = *parts_;
  // The 3D view, the UI, the host's overlay, the frame-time overlay.
  const double drawStart = nowSeconds();
  drawWorld(loop.world, [&](Painter& painter, TextRenderer& text) {
    if (loop.covered) loop.overlays.draw(painter, text);
    if (loop.showStats) {
      loop.stats.draw(painter, text, p.scene->lastTriangles(), p.scene->lastDrawCalls() + painter.drawCalls(), text.cached());
    }
  });
  // Waits for the GPU, so the draw time includes its work; done just while the statistics show,
  // because the wait itself costs time.
  if (loop.showStats) glFinish();
  loop.timing.draw = (nowSeconds() - drawStart) * 1000.0;

  // Captured before present(), while the finished picture is still in the back buffer. A write
  // error is kept for run() to return after its cleanup.
  if (loop.wantsScreenshot() && loop.reachedFrames()) {
    if (Result<> written = writePng(loop.settings.screenshot, capture()); !written) loop.failure = written.error();
    loop.running = false;
  }
  present();
  if (!loop.firstShown) {
    loop.firstShown = true;
    const double started = loop.settings.startedAt > 0 ? loop.settings.startedAt : openedAt_;
    loop.result.firstFrameMs = (nowSeconds() - started) * 1000.0;
  }
  loop.timing.total = (nowSeconds() - loop.passStart) * 1000.0;
  loop.stats.add(loop.timing, loop.wall);
  if (loop.settings.screenshot.empty() && loop.reachedFrames()) loop.running = false;
}

void DesktopGame::pace(const Loop& loop) const {
  // An unpaced run still waits while covered, since no frames run then and the loop would spin.
  if (!loop.running || !(loop.settings.paced || loop.covered)) return;
  // One millisecond is held back because SDL_Delay may sleep too long. With a frame time of 0.02
  // and 0.005 spent, spare is 0.014, a sleep of about 14 ms.
  const double spare = loop.settings.frameTime - (nowSeconds() - loop.passStart) - 0.001;
  if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000.0));
}

Result<DesktopRunResult> DesktopGame::run(World& world, ScriptCommands& commands, ScriptPlayer* script, bool& quit,
                                          const DesktopRunSettings& settings) {
  OverlaySettings overlaySettings;
  if (!settings.hostFile.empty()) {
    Result<OverlaySettings> read = OverlaySettings::fromHostFile(settings.hostFile);
    if (read) overlaySettings = *read;
    else std::fprintf(stderr, "jumprun: host overlays: %s\n", read.error().c_str());
  }
  if (!settings.endVideo) overlaySettings.video = false;
  Loop loop(world, commands, script, quit, settings, overlaySettings);

  if (!settings.record.empty()) {
    loop.recorder = std::make_unique<SessionRecorder>(settings.record, settings.recordComment);
    if (!loop.recorder->ok()) return fail(loop.recorder->error());
  }
  // Log lines go to standard output as before; the overlays read the host's lines among them.
  const bool overlaysOn = settings.hostOverlays;
  // The sink refers to the local loop, so it has to be removed before run() returns; the same goes
  // for the interstitial callback.
  world.log().setSink([&loop, overlaysOn](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    if (overlaysOn) loop.overlays.logLine(line);
  });
  if (settings.connectInterstitials && overlaysOn) {
    settings.connectInterstitials([&loop](const std::string& method) { loop.overlays.interstitial(method); });
  }
  // A finished video is told to the host between frames, and recorded for the replay.
  loop.overlays.onVideoClosed = [&loop](bool rewarded) { loop.videoEnds.push_back(rewarded); };
  loop.resized(*window_);
  loop.pending.push_back(loop.mapper.screenCommand());
  loop.last = nowSeconds();

  while (loop.running) {
    loop.passStart = nowSeconds();
    loop.wall = loop.passStart - loop.last;
    loop.last = loop.passStart;
    loop.timing = {};
    poll(loop);
    runDueFrames(loop);
    drawAndPresent(loop);
    pace(loop);
  }

  if (settings.connectInterstitials && overlaysOn) settings.connectInterstitials({});
  world.log().setSink({});
  // finish() is called even after an earlier failure, but that first failure is the one reported.
  if (loop.recorder && !loop.recorder->finish(world.time().unscaledTime()) && !loop.failure) {
    loop.failure = loop.recorder->error();
  }
  if (loop.failure) return fail(*loop.failure);
  // Reached when the run is quit early, such as after 60 of 100 frames; with a negative limit the
  // comparison cannot hold.
  if (!settings.screenshot.empty() && loop.result.framesRun < settings.frames) {
    return fail("the game ended after " + std::to_string(loop.result.framesRun) + " frames, before frame " +
                std::to_string(settings.frames) + "; no screenshot written");
  }
  loop.result.averageFrameMs = loop.stats.averageTotal();
  loop.result.residentMB = static_cast<double>(residentBytes()) / (1024.0 * 1024.0);
  return loop.result;
}

}  // namespace jr::desktop
