#pragma once
// The audio model: clips, sources and the global audio pause, headless. The desktop front-end
// mirrors the playing sources to sound; here a source only keeps time.
//
// Clips are read by name from the asset root's sounds/ folder: the name "jump" is the file
// sounds/jump.wav, of which only the header is read (for the length). A name is a plain file stem
// (no '/', '\\', NUL, ".." or "."), so it cannot reach outside the folder. Each name is read once
// per world and the same clip object is handed out afterwards, so clips compare by identity.
//
// Time: a source's playback position advances in real (unscaled) seconds, measured by the world's
// unscaled clock, so the time scale never slows or stops sound. A source started in a frame counts
// from that frame's time on; a non-looping source stops being "playing" as soon as its clip's
// length has passed. While the global audio pause is on, sources that do not ignore it hold their
// position; they still report isPlaying() (they resume where they were when the pause ends).

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/world_system.h"

namespace jr {

class Audio;

/// Outcome of reading a clip: the clip, or nothing and `error` saying what and where.
struct ClipLoad {
  AudioClipRef clip;
  std::string error;
};

/// Plays one clip on its object.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  AudioClipRef clip;               ///< the clip to play (default none); scene files name it
  float volume = 1;                ///< loudness 0..1 (default 1); read by the front-end as it plays
  bool loop = false;               ///< start again at the end (default false)
  bool playOnStart = true;         ///< play each time the source becomes enabled (default true)
  bool ignoreGlobalPause = false;  ///< keep playing while the global audio pause is on (default false)

  /// Starts the clip from its beginning (again, if it was playing). Does nothing without a clip;
  /// logs and does nothing when the source is disabled or its object inactive.
  void play();
  /// Holds the position; unPause() continues from it. Nothing happens unless it is playing.
  void pause();
  /// Continues a paused source.
  void unPause();
  /// Stops and rewinds.
  void stop();
  /// Playing: started, not paused or stopped, and (unless looping) its clip's length has not yet
  /// passed. A source held by the global pause still counts as playing.
  bool isPlaying() const;
  /// Paused by pause() (not by the global pause).
  bool isPaused() const { return state_ == State::Paused; }
  /// Position in the clip in seconds (wraps when looping; stays at the length once finished).
  float time() const;

  /// Plays when playOnStart is set.
  void onEnable() override;
  /// Disabling (or deactivating the object) stops the source.
  void onDisable() override;
  static void reflect(KindBuilder<AudioSource>& k);

 private:
  friend class Audio;
  enum class State { Stopped, Playing, Paused };
  double position() const;
  void fold();
  bool heldByPause() const;
  State state_ = State::Stopped;
  double position_ = 0;  // seconds played up to stamp_
  double stamp_ = 0;     // unscaled world time of the last fold
  bool running_ = false; // the position advances with the clock
  Audio* audio_ = nullptr;
};

/// Clip loading and the global audio pause of one world.
class Audio : public WorldSystem {
 public:
  explicit Audio(World& world);
  ~Audio() override;

  /// The clip `name` from sounds/ (read once, then shared), or nothing with the reason: a name
  /// that is not plain, no file sounds/<name>.wav, or a file that is not a usable WAV file.
  ClipLoad load(std::string_view name);
  /// As load, but a failure writes the reason to the log and returns nullptr.
  AudioClipRef clip(std::string_view name);
  /// A clip made by code, `seconds` long, without a file; it also answers load(name) from now on
  /// (replacing any clip of that name for later loads).
  AudioClipRef createClip(std::string name, float seconds);
  /// The folder clips are read from (asset root / "sounds").
  const std::filesystem::path& folder() const { return folder_; }

  /// Whether the global audio pause is on (default off).
  bool globalPause() const { return globalPause_; }
  /// Turns the global audio pause on or off; takes effect at once for every source.
  void setGlobalPause(bool on);

  /// The sources that are enabled on active objects, in the order they became so (the front-end
  /// mirrors the playing ones).
  const std::vector<AudioSource*>& sources() const { return sources_; }

  /// Reads a WAV file's header: length = data bytes / bytes per second. `shown` names the file
  /// in errors.
  static ClipLoad readWav(const std::filesystem::path& file, const std::string& name, const std::string& shown);

 private:
  friend class AudioSource;
  double clock() const;
  void add(AudioSource& s);
  void remove(AudioSource& s);

  std::filesystem::path folder_;
  std::unordered_map<std::string, AudioClipRef> clips_;
  std::vector<AudioSource*> sources_;
  bool globalPause_ = false;
};

}  // namespace jr
