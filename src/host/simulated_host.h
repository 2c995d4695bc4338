#pragma once
// A stand-in for the phone's host activity on a desktop, configured by a JSON file (the shipped
// one is assets/host.json):
//
//   {
//     "methods": {"ShowADOnPause": 0, "ShowVideo": 3, "MoreGame": [0, 3], ...},
//     "email": "1234567890",      // answer to "SetEmail"; "-1" hides the label; null: no answer
//     "moreGame": "1",            // answer to "SetMoreGame"; "-1" hides the widget; null: no answer
//     "policy": "1",              // answer to "SetPolicy"; "-1" hides the widget; null: no answer
//     "video": {"seconds": 2.0, "rewards": true},  // how long a rewarded video plays, whether it rewards
//     "answerDelay": 0.0,         // seconds added before every answer
//     "interstitials": {"minInterval": 30, "afterLevelStart": 10,
//                       "gameplayCalls": ["ShowADOnBack", "ShowADOnPlay"], "everyCall": false}
//   }
//
// "methods" names every void method the activity has, each with the number (0-3) or the numbers
// of strings it takes; a call to anything else fails like a missing method. Every call received is
// logged as one line, e.g. `host: ShowADOnPause()` or
// `host: ShowVideo("QV_RewardManager", "RewardCallBack", "")`; a missing method adds
// " - no such method" to that line.
//
// Answers are host messages posted to the world's queue: "SetEmail"/"SetMoreGame"/"SetPolicy"
// answer to the object and method named by their first two strings with the configured value;
// "ShowVideo" answers to its object and method with its third string once the video has played,
// or, when videos do not reward, logs `host: video closed without a reward` and never answers.
// Times are real seconds (unscaled), so a paused game still gets its answers. Answers are posted
// at the end of the frame in which they fall due and delivered at the start of the next one.
//
// Interstitials. An interstitial call ("Show..." but "ShowVideo") that went through may or may
// not put a card over the screen; the host decides, as a channel's host app does (see
// InterstitialPacing), and tells onInterstitial when one shows. The call itself is logged,
// answered or refused exactly the same either way; a headless run shows no card at all.
//
// The world's host watcher (the host report) hears what the simulator did with each call that
// went through (a card, a card held back by the pacing and why, a video, an answer to come, a
// page, nothing) and when a video ends, with or without its reward; see HostOutcome.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/host_bridge.h"
#include "engine/world_system.h"

namespace jr {

class World;
class ScriptCommands;

/// When an interstitial covers the screen: a card for a call only when it is at least
/// minInterval after the last card and afterLevelStart after the scene (the level) started, and
/// never for a call that gameplay input makes. Calls in the frame of a card share it. Times are
/// the world's real seconds. The defaults keep the cards to the natural breaks of a level (a
/// pause, a death after the first seconds, a success) and off the player's running and jumping.
struct InterstitialPacing {
  /// Real seconds from one card to the next; default 30, the common lower limit channels set.
  float minInterval = 30.f;
  /// Real seconds after a scene starts during which no card shows; default 10 (the first run-up
  /// of a level, and the "进入游戏" panel's requests right after loading, stay free).
  float afterLevelStart = 10.f;
  /// Calls made by gameplay input, which never show a card: by default every jump
  /// ("ShowADOnBack") and the game-operation buttons, the jump button among them ("ShowADOnPlay").
  std::set<std::string> gameplayCalls{"ShowADOnBack", "ShowADOnPlay"};
  /// Every interstitial call shows a card, without pacing (tests that need one per call);
  /// default false.
  bool everyCall = false;
};

struct SimulatedHostConfig {
  /// (method name, number of strings) pairs the activity has.
  std::set<std::pair<std::string, int>> methods;
  std::optional<std::string> email;     ///< answer to "SetEmail"; none: no answer
  std::optional<std::string> moreGame;  ///< answer to "SetMoreGame"; none: no answer
  std::optional<std::string> policy;    ///< answer to "SetPolicy"; none: no answer
  float videoSeconds = 2.f;             ///< real seconds a rewarded video plays, >= 0; default 2
  bool videoRewards = true;             ///< whether a finished video sends its answer; default true
  float answerDelay = 0.f;              ///< real seconds added before every answer, >= 0; default 0
  InterstitialPacing interstitials;     ///< when an interstitial call covers the screen
  /// Real seconds a card stays over the screen: the window's "overlays"/"interstitialSeconds"
  /// (default 1.2); only the host report reads it here.
  float cardSeconds = 1.2f;

  /// Reads a configuration; throws LoadError naming `fileName`, the JSON location and the fault
  /// (bad JSON with line and column, unknown keys, wrong types, counts outside 0-3, negative times).
  static SimulatedHostConfig parse(std::string_view text, const std::string& fileName);
  /// Reads the file `file` (LoadError also when it cannot be read).
  static SimulatedHostConfig load(const std::filesystem::path& file);
};

class SimulatedHost final : public HostBridge {
 public:
  /// A host for `world` (whose log, clock and host-message queue it uses). Makes sure the world
  /// runs a SimulatedHostClock, which calls update() at the end of every frame.
  SimulatedHost(World& world, SimulatedHostConfig config);

  HostRef playerClass() override;
  HostRef currentActivity(const HostRef& playerClass) override;
  void callVoid(const HostRef& activity, const std::string& method, const std::vector<std::string>& args) override;

  /// Posts every answer due at the world's current real time (called once per frame).
  void update();
  /// Ends the oldest video still playing now (the player closed it, or it finished early on a
  /// screen that shows it): with `rewarded` (and rewards on) its answer is posted at once,
  /// otherwise it closes without one. False when no video is playing.
  bool endVideo(bool rewarded);
  /// Answers (and videos) not yet due.
  std::size_t pendingAnswers() const { return pending_.size(); }
  /// Told of every interstitial call that puts a card over the screen, with its method name (the
  /// window draws the card); may be empty.
  std::function<void(const std::string& method)> onInterstitial;
  /// Interstitial calls that showed a card so far.
  int interstitialsShown() const { return shown_; }
  /// References handed out and not yet released.
  int liveRefs() const { return live_; }
  const SimulatedHostConfig& config() const { return config_; }

 protected:
  void release(std::uint64_t id, void* handle) override;

 private:
  struct Pending {
    double dueAt = 0;         // real seconds
    bool video = false;       // a video ending (answers only when videos reward)
    std::string object, method, value;
  };
  void answerLater(double after, bool video, std::string object, std::string method, std::string value);
  /// Notes when the world's active scene changed (a level started).
  void noteScene();
  /// Whether the interstitial call `method`, which went through now, shows a card ("card", with
  /// the card's number) or not ("paced", with the rule that held it back).
  HostOutcome paceCard(const std::string& method);
  /// Tells the host watcher that the playing video ended.
  void tellVideoEnd(bool rewarded);

  World& world_;
  SimulatedHostConfig config_;
  std::vector<Pending> pending_;  // in call order
  std::uint64_t nextId_ = 1;
  int live_ = 0;
  std::uint64_t sceneId_ = 0;      // the active scene last seen
  double sceneStartedAt_ = 0;      // real seconds
  std::optional<double> lastCardAt_;
  int shown_ = 0;
  int cards_ = 0;  // cards put up, calls sharing one counted once
};

/// Runs the simulator's clock: at the end of every frame, SimulatedHost::update() on the world's
/// host when that host is a simulator. Created by SimulatedHost's constructor.
class SimulatedHostClock final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void endFrame() override;
};

/// Reads the configuration `file` and makes a simulator the world's host. A file that cannot be
/// read or is refused leaves the world without a host and logs one line
/// "Host simulator off: <file>: <location>: <fault>; playing without a host". Returns whether the
/// simulator was installed; on success logs "Host simulator: <file>".
bool installSimulatedHost(World& world, const std::filesystem::path& file);

/// The script command "video end|skip": ends the playing video with or without its reward, so a
/// session recorded in the window (where the player closes videos) replays headless.
void addSimulatedHostCommands(ScriptCommands& commands);

}  // namespace jr
