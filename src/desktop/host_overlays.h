#pragma once
// What the host simulator shows over the game on a desktop, as a phone's host app would:
// - an interstitial card naming the advertisement, for a moment, when the host decides that a
//   call shows one (the host paces them: see InterstitialPacing in host/simulated_host.h); the
//   calls of one frame share one card;
// - a rewarded video ("ShowVideo") with a countdown and a skip button: it ends by itself after
//   the video's length (rewarded) or when skipped (no reward);
// - the more-games page ("MoreGame") and the privacy policy ("Policy"), each a card with a close
//   button.
// The overlays learn of interstitials from the host (interstitial()) and of the other calls from
// the simulator's log lines ("host: NAME(...)", see host/simulated_host.h); calls that failed
// (" - no such method") show nothing.
//
// While an overlay covers the game the desktop runs no frame and pauses the sound; the overlays
// take every pointer press and key until they close (input_mapper.h says what the game gets
// back then).
//
// Each overlay can be switched off in the host file (assets/host.json) under "overlays":
//   "overlays": {"interstitialSeconds": 1.2, "video": true, "moreGames": true, "policy": true}
// (interstitialSeconds 0 shows no interstitial card); without the entry all are on. An overlay
// also never shows for a method the host file does not list, since that call fails. A video
// overlay needs a host that can end a video before its time (DesktopRunSettings::endVideo);
// without one, videos play on the simulator's clock with the game running, as headless.

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "desktop/painter.h"
#include "desktop/text.h"

namespace jr::desktop {

struct OverlaySettings {
  float interstitialSeconds = 1.2f;  ///< how long an interstitial card stays (real seconds); 0: none
  bool video = true;                 ///< show rewarded videos
  float videoSeconds = 2.f;          ///< a video's length (real seconds), from the host file's "video"
  bool moreGames = true;             ///< show the more-games page
  bool policy = true;                ///< show the privacy policy

  /// Reads "overlays" and "video"/"seconds" from a host file; a missing file or key keeps the
  /// defaults (so does a file that is not JSON: the simulator reports that one itself). A wrong
  /// value refuses the whole entry, naming the file, the JSON location and the fault.
  static Result<OverlaySettings> fromHostFile(const std::filesystem::path& file);
};

class HostOverlays {
 public:
  explicit HostOverlays(OverlaySettings settings = {});

  /// Told of every log line; the video, more-games and policy calls open their overlays.
  void logLine(std::string_view line);
  /// The host shows an interstitial for the call `method`: a card (shared with the other calls
  /// made before it is first drawn).
  void interstitial(const std::string& method);
  /// Whether an overlay is up (the game is paused).
  bool covering() const { return !queue_.empty(); }
  /// The kind of the overlay on top ("" when none): "interstitial", "video", "moreGames", "policy".
  std::string current() const;
  /// Advances countdowns by `seconds` of real time; closes what ran out.
  void update(double seconds);
  /// Draws the overlay on top over the whole window.
  void draw(Painter& painter, TextRenderer& text);
  /// A press and a release in window pixels (origin top left); buttons act on release inside them.
  void pointerDown(float x, float y);
  void pointerUp(float x, float y);
  /// Escape closes the card on top (a video counts as skipped).
  void escape();

  /// Called when a rewarded video closes: true when it played to the end, false when skipped.
  std::function<void(bool rewarded)> onVideoClosed;
  /// The button of the overlay on top as last drawn (skip, close); empty when it has none.
  PixelRect buttonRect() const { return button_; }
  const OverlaySettings& settings() const { return settings_; }
  void setVideoEnabled(bool on) { settings_.video = on; }

 private:
  enum class Kind { Interstitial, Video, MoreGames, Policy };
  struct Overlay {
    Kind kind;
    std::vector<std::string> names;  // interstitial: the advertisements shown
    double left = 0;                 // seconds until it closes by itself (interstitial, video)
    bool shown = false;              // drawn at least once (later calls get a card of their own)
  };
  void close(bool skipped);

  OverlaySettings settings_;
  std::deque<Overlay> queue_;
  PixelRect button_;     // the button of the overlay on top, as last drawn
  bool pressed_ = false; // the press began on that button
};

}  // namespace jr::desktop
