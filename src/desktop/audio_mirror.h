#pragma once
// Sound through SDL2_mixer, mirroring the world's audio model after every frame.
//
// Each audio source that is enabled on an active object and has a clip with a file gets its own
// mixer channel. After a frame, sync() makes every channel agree with its source: playing (from
// the source's position, looping when the source loops, at the source's volume x the master
// volume), paused (pause(), or held by the global audio pause unless the source ignores it), or
// stopped. A source that jumped (play() again, a restart) is started again at its new position;
// a looping source started mid-clip plays to the end of the clip and then loops the whole clip.
// Any number of sources play at once (two looping music tracks included).
//
// suspend(true) pauses every channel, whatever the model says, until suspend(false): the host's
// overlays cover the game then, as an advertisement does on a phone.
//
// Without an audio device the mirror is off (available() is false, sync() does nothing) and the
// game plays silently.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"

struct Mix_Chunk;

namespace jr {
class World;
class AudioSource;
}  // namespace jr

namespace jr::desktop {

class AudioMirror {
 public:
  /// Opens the audio device (SDL audio + SDL2_mixer); on failure `error()` says why. Clips are
  /// read from the world's asset root.
  AudioMirror();
  ~AudioMirror();
  AudioMirror(const AudioMirror&) = delete;
  AudioMirror& operator=(const AudioMirror&) = delete;

  bool available() const { return open_; }
  /// Why the device is not available ("" when it is).
  const std::string& error() const { return error_; }

  /// Makes the channels agree with the world's audio model (call after each frame).
  void sync(World& world);
  /// Pauses every channel (true) or lets sync() decide again (false).
  void suspend(bool on);
  bool suspended() const { return suspended_; }
  /// Multiplies every source's volume, 0..1 (default 1).
  void setMasterVolume(float v);

  /// What a source's channel is doing now, for tests and the frame-time overlay.
  enum class ChannelState { None, Playing, Paused };
  ChannelState state(const AudioSource& source) const;
  /// The mixer volume (0..128) of the source's channel, -1 without a channel.
  int channelVolume(const AudioSource& source) const;
  /// Channels in use.
  int channelsInUse() const { return static_cast<int>(tracks_.size()); }

 private:
  struct Track {
    Ref<AudioSource> source;
    int channel = -1;
    Mix_Chunk* part = nullptr;  // the tail of the clip when started mid-clip (owned)
    bool wholeLoop = false;     // playing the whole clip on a loop
    double lastTime = 0;        // source position at the last sync
    double lastClock = 0;       // world real time at the last sync
    bool wasAudible = false;    // the model wanted it heard at the last sync
  };
  Mix_Chunk* chunk(const std::filesystem::path& file);
  void start(Track& t, const AudioSource& s, Mix_Chunk* whole, double at);
  void stop(Track& t);
  int freeChannel();

  bool open_ = false;
  std::string error_;
  bool suspended_ = false;
  float master_ = 1.f;
  std::map<std::filesystem::path, Mix_Chunk*> chunks_;  // by file; nullptr: unreadable
  std::map<const AudioSource*, Track> tracks_;
  std::vector<bool> channelBusy_;
};

}  // namespace jr::desktop
