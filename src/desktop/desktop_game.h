#pragma once
// The game in a window: the loop that feeds window input into the world, runs its frames, mirrors
// its sound and draws it, with the host simulator's overlays, screenshots, session recording,
// the frame-time overlay (F3) and full screen (F11).
//
// Time. Every world frame advances the game by the same frame time (1/60 s by default), as the
// headless program does, so a session replays headless frame for frame. The loop keeps the game
// at real speed: it runs as many frames as the wall clock asks for (at most four at a time, so
// a slow machine slows the game instead of stuttering) and sleeps in between. While one of the
// host's overlays covers the game no frame runs and the sound is paused (see host_overlays.h);
// the game continues from where it stopped when the overlay closes.
//
// Input. Window events become input commands of the script format (input_mapper.h), applied to
// the world before the next frame and, with a recording, written to it with that frame's time.
// While an overlay covers the game its input is the overlay's; when it closes, the game's input
// resumes from what the player physically holds then (a key held all along keeps walking the
// character, nothing is released that the player did not release). Escape goes to an overlay
// when one is up and is otherwise the game's back key. A `--script` given to the window runs
// alongside, exactly as headless.
//
// One pass of the loop: poll the window's events, run the frames that are due, draw and present,
// then wait for the next frame's time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "desktop/png.h"
#include "desktop/window.h"

namespace jr {
class World;
class ScriptCommands;
class ScriptPlayer;
}  // namespace jr

namespace jr::desktop {

class Painter;
class TextRenderer;

struct DesktopRunSettings {
  int frames = -1;                     ///< world frames to run; -1: until the window closes or the script quits
  std::filesystem::path screenshot;    ///< after frame `frames`, write that frame as a PNG here and stop
  std::filesystem::path record;        ///< write the session's input here ("" for none)
  std::string recordComment;           ///< first line of the recording (the settings to replay with)
  float frameTime = 1.f / 60.f;        ///< game seconds per world frame
  bool paced = true;                   ///< keep to the wall clock (off: frames as fast as they draw)
  std::filesystem::path hostFile;      ///< host file whose "overlays" settings apply ("" for defaults)
  bool hostOverlays = true;            ///< show the host simulator's overlays at all
  /// When the program started, in steady-clock seconds (see steadySeconds); 0: when open() ran.
  double startedAt = 0;
  /// Ends the rewarded video the host is playing, with or without its reward; returns whether a
  /// video was playing. Without it, videos play on the host's own clock and show no overlay.
  std::function<bool(bool rewarded)> endVideo;
  /// Connects the host's interstitials to the window: called when the run starts with the
  /// function that puts up a card for a call (the host decides which calls show one, see
  /// host/simulated_host.h), and with an empty function when the run ends. Without it no
  /// interstitial card shows.
  std::function<void(std::function<void(const std::string& method)>)> connectInterstitials;
  /// Called after every world frame with the world (the caller's own checks; may be empty).
  std::function<void(World&)> afterFrame;
};

/// What happened during a run (for the caller's exit line and for tests).
struct DesktopRunResult {
  int framesRun = 0;                  ///< world frames
  double firstFrameMs = 0;            ///< from the program's start to the first frame shown
  double averageFrameMs = 0;          ///< over the shown frames of the last two seconds
  double residentMB = 0;              ///< the process's memory when the run ended
};

/// The steady clock in seconds (for DesktopRunSettings::startedAt).
double steadySeconds();

class DesktopGame {
 public:
  /// Opens the window (first, so that a missing display is the only thing reported), the GL
  /// renderers, the font and the sound; fails, saying why, when that cannot be done.
  static Result<std::unique_ptr<DesktopGame>> open(const WindowSettings& window);
  ~DesktopGame();
  DesktopGame(const DesktopGame&) = delete;
  DesktopGame& operator=(const DesktopGame&) = delete;

  /// Plays `world` (its first scene already requested) until it ends; `commands` must include
  /// the input commands (addInputCommands); `script` (may be null) is applied before each frame;
  /// `quit` is the flag the script's "quit" sets. Fails when the recording cannot be written,
  /// the screenshot cannot be written, or the game ended before the screenshot's frame.
  Result<DesktopRunResult> run(World& world, ScriptCommands& commands, ScriptPlayer* script, bool& quit,
                               const DesktopRunSettings& settings);

  /// Draws the world as it is now (3D view, then UI), then `onTop` over it, without showing it.
  void drawWorld(World& world, const std::function<void(Painter&, TextRenderer&)>& onTop = {});
  /// Shows the frame drawn (swaps the window's buffers).
  void present();
  /// The frame last drawn, read back from the window.
  PixelImage capture() const;
  Window& window() { return *window_; }
  /// One line describing the window, the renderer, the font and the sound.
  std::string description() const;

 private:
  struct Parts;
  struct Loop;
  DesktopGame();
  // The phases of one pass of run()'s loop.
  void poll(Loop& loop);
  void runDueFrames(Loop& loop);
  void drawAndPresent(Loop& loop);
  void pace(const Loop& loop) const;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Parts> parts_;
  double openedAt_ = 0;
};

}  // namespace jr::desktop
