/*
 * Keeps SDL_mixer channels in step with a world's audio sources. sync() compares each source's
 * position with the one predicted from the previous sync, then starts, resumes, pauses or stops
 * the source's channel. Tracks are keyed by source address; a track started mid-clip owns a small
 * chunk that borrows samples from the cached whole clip, so whole clips stay loaded until the
 * destructor. channelBusy_ marks the channels held by tracks, including those whose sound has
 * ended.
 */
#include "desktop/audio_mirror.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio.h"
#include "engine/world.h"

namespace jr::desktop {

namespace {
// A source whose position differs this much from where it should be has jumped (restarted).
constexpr double kJumpSeconds = 0.15;
}  // namespace

AudioMirror::AudioMirror() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no audio device (") + SDL_GetError() + ")";
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error_ = std::string("cannot open the audio device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  channelBusy_.assign(static_cast<size_t>(Mix_AllocateChannels(32)), false);
}

AudioMirror::~AudioMirror() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  // The parts point into the samples of the whole chunks, so they go first, and both go before the
  // mixer closes.
  for (auto& [source, t] : tracks_) {
    if (t.part) Mix_FreeChunk(t.part);
  }
  for (auto& [file, c] : chunks_) {
    if (c) Mix_FreeChunk(c);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioMirror::chunk(const std::filesystem::path& file) {
  auto it = chunks_.find(file);
  // A failed load is stored as nullptr too, so an unreadable file is tried once and not on every
  // sync.
  if (it == chunks_.end()) it = chunks_.emplace(file, Mix_LoadWAV(file.string().c_str())).first;
  return it->second;
}

int AudioMirror::freeChannel() {
  for (size_t i = 0; i < channelBusy_.size(); ++i) {
    if (!channelBusy_[i]) {
      channelBusy_[i] = true;
      return static_cast<int>(i);
    }
  }
  // No channel is free, so the pool doubles, for example from 32 to 64, and the first new index,
  // 32, is handed out. If the pool did not grow the result is -1; start() then leaves the track
  // silent and the next audible sync tries again.
  const int grown = Mix_AllocateChannels(static_cast<int>(channelBusy_.size() * 2));
  const size_t first = channelBusy_.size();
  channelBusy_.resize(static_cast<size_t>(grown), false);
  if (first >= channelBusy_.size()) return -1;
  channelBusy_[first] = true;
  return static_cast<int>(first);
}

void AudioMirror::start(Track& t, const AudioSource& s, Mix_Chunk* whole, double at) {
  if (t.channel < 0) t.channel = freeChannel();
  if (t.channel < 0) return;
  Mix_HaltChannel(t.channel);
  if (t.part) {
    Mix_FreeChunk(t.part);
    t.part = nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  const double bytes = at * frequency * frameBytes;
  // Rounds down to a whole sample frame, so that no sample is split and left and right do not
  // swap. In 16-bit stereo at 44100 Hz a frame is 4 bytes, and 0.5 s gives 22050 * 4 = 88200.
  const Uint32 offset = static_cast<Uint32>(std::floor(bytes / frameBytes)) * static_cast<Uint32>(frameBytes);
  if (at > 0.001 && offset < whole->alen) {
    // The clip's tail from `at` on, sharing the whole clip's samples.
    t.part = Mix_QuickLoad_RAW(whole->abuf + offset, whole->alen - offset);
    Mix_PlayChannel(t.channel, t.part, 0);
    t.wholeLoop = false;
  } else {
    Mix_PlayChannel(t.channel, whole, s.loop ? -1 : 0);
    t.wholeLoop = s.loop;
  }
}

void AudioMirror::stop(Track& t) {
  if (t.channel >= 0) {
    Mix_HaltChannel(t.channel);
    channelBusy_[static_cast<size_t>(t.channel)] = false;
  }
  if (t.part) Mix_FreeChunk(t.part);
  t.part = nullptr;
  t.channel = -1;
}

void AudioMirror::sync(World& world) {
  if (!open_) return;
  Audio* audio = world.findSystem<Audio>();
  const double clock = world.time().unscaledTime();
  std::set<const AudioSource*> seen;
  if (audio) {
    for (AudioSource* s : audio->sources()) {
      if (!s->clip || s->clip->file().empty()) continue;
      Mix_Chunk* whole = chunk(world.assetRoot() / s->clip->file());
      if (!whole) continue;
      seen.insert(s);
      auto it = tracks_.find(s);
      if (it != tracks_.end() && it->second.source.get() != s) {  // a new source at a freed address
        stop(it->second);
        tracks_.erase(it);
        it = tracks_.end();
      }
      const bool playing = s->isPlaying();
      const bool held = playing && audio->globalPause() && !s->ignoreGlobalPause;
      const bool audible = playing && !held;
      // A paused or held source keeps its track. One first met in that state gets a track without
      // a channel and is started at its position once it becomes audible.
      const bool keep = s->isPaused() || held;
      if (!audible && !keep) {
        if (it != tracks_.end()) {
          stop(it->second);
          tracks_.erase(it);
        }
        continue;
      }
      if (it == tracks_.end()) {
        it = tracks_.emplace(s, Track{}).first;
        it->second.source = Ref<AudioSource>(s);
      }
      Track& t = it->second;
      const double now = s->time();
      if (audible) {
        const bool sounding = t.channel >= 0 && Mix_Playing(t.channel);
        // Where the channel should be if nothing happened to the source since the last sync.
        double expected = t.lastTime + (t.wasAudible ? clock - t.lastClock : 0.0);
        const double length = s->clip->length();
        double off = std::fabs(now - expected);
        // Positions wrap in a loop, so the distance is taken the short way round. In a 10 s clip
        // with 10.02 expected and 0.03 found, 9.99 becomes 0.01 and nothing restarts.
        if (s->loop && length > 0) {
          off = std::fmod(off, length);
          off = std::min(off, length - off);
        }
        // Without looping, a step back is a restart even when it is short: going from 0.10 to 0
        // one 1/60 s frame later is off by only 0.117, which kJumpSeconds alone would miss.
        const bool jumped = t.channel >= 0 && ((!s->loop && now + 1e-6 < t.lastTime) || off > kJumpSeconds);
        if (t.channel < 0 || jumped) {
          start(t, *s, whole, now);
        } else if (!sounding) {
          // The tail of a looping clip ended: loop the whole clip from here on.
          if (s->loop) start(t, *s, whole, 0);
        } else if (Mix_Paused(t.channel)) {
          Mix_Resume(t.channel);
        }
        if (t.channel >= 0) Mix_Volume(t.channel, static_cast<int>(std::lround(std::clamp(s->volume * master_, 0.f, 1.f) * MIX_MAX_VOLUME)));
      } else if (t.channel >= 0 && Mix_Playing(t.channel) && !Mix_Paused(t.channel)) {
        Mix_Pause(t.channel);
      }
      t.lastTime = now;
      t.lastClock = clock;
      t.wasAudible = audible;
    }
  }
  // Drops the tracks of sources not visited above. The key may be the address of a destroyed
  // source, so it is only compared, not dereferenced.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (!seen.count(it->first)) {
      stop(it->second);
      it = tracks_.erase(it);
    } else {
      ++it;
    }
  }
  // The loop above may have started or resumed channels, so they are paused again while suspended.
  if (suspended_) Mix_Pause(-1);
}

void AudioMirror::suspend(bool on) {
  suspended_ = on;
  if (!open_) return;
  if (on) {
    Mix_Pause(-1);
    return;
  }
  // Channels whose source was itself paused or held at the last sync stay paused.
  for (auto& [source, t] : tracks_) {
    if (t.channel >= 0 && t.wasAudible) Mix_Resume(t.channel);
  }
}

void AudioMirror::setMasterVolume(float v) { master_ = std::clamp(v, 0.f, 1.f); }

AudioMirror::ChannelState AudioMirror::state(const AudioSource& source) const {
  auto it = tracks_.find(&source);
  // Mix_Playing also counts paused channels as playing, so it only rules out idle ones; Mix_Paused
  // then tells the other two states apart.
  if (!open_ || it == tracks_.end() || it->second.channel < 0 || !Mix_Playing(it->second.channel)) return ChannelState::None;
  return Mix_Paused(it->second.channel) ? ChannelState::Paused : ChannelState::Playing;
}

int AudioMirror::channelVolume(const AudioSource& source) const {
  auto it = tracks_.find(&source);
  if (!open_ || it == tracks_.end() || it->second.channel < 0) return -1;
  return Mix_Volume(it->second.channel, -1);
}

}  // namespace jr::desktop
