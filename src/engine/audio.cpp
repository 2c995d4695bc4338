/*
 * Reads the length of sounds from WAV headers and keeps playback time without producing any sound.
 * Audio caches clips by name and holds plain pointers to its sources; a source joins the list in
 * onEnable or play and leaves it in onDisable or its destructor, and whichever side is destroyed
 * first clears the link. A source's position is position_ plus, while running_ is set, the
 * unscaled time since stamp_, so code that changes running_ has to settle those two with it.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "common/files.h"
#include "engine/audio_codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

namespace {

bool plainName(std::string_view n) {
  if (n.empty() || n == "." || n.find("..") != std::string_view::npos) return false;
  // The explicit length 3 is needed because the set contains a NUL, at which a plain C string
  // would end.
  return n.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Builds the value from single bytes, lowest first, so the result does not depend on the machine's
// byte order: 10 27 00 00 in hex gives 10000.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Audio

Audio::Audio(World& world) : WorldSystem(world), folder_(world.assetRoot() / "sounds") {}

Audio::~Audio() {
  // Sources may outlive this system, and their destructors would otherwise call remove on a dead
  // object.
  for (AudioSource* s : sources_) s->audio_ = nullptr;
}

double Audio::clock() const { return world().time().unscaledTime(); }

ClipLoad Audio::readWav(const std::filesystem::path& file, const std::string& name, const std::string& shown) {
  auto fail = [&](const std::string& problem) { return ClipLoad{nullptr, "sound \"" + name + "\": " + shown + " " + problem}; };
  if (const Result<> regular = checkRegularFile(file); !regular) return fail("cannot be read: " + regular.error());
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::string_view(reinterpret_cast<char*>(head), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<char*>(head) + 8, 4) != "WAVE") {
    return fail("is not a WAV file (no RIFF/WAVE header)");
  }
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  in.seekg(12);
  std::uint32_t byteRate = 0;
  bool haveFormat = false;
  std::uint64_t pos = 12;
  // Walks the chunks by their own sizes until fewer than 8 bytes, the size of a chunk header,
  // remain. Chunks other than the format and the data are stepped over.
  while (pos + 8 <= fileSize) {
    unsigned char chunk[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
    const std::string_view id(reinterpret_cast<char*>(chunk), 4);
    const std::uint64_t size = le32(chunk + 4);
    const std::uint64_t body = pos + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > fileSize) return fail("has a truncated format chunk at byte " + std::to_string(pos));
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), 16)) return fail("has a truncated format chunk at byte " + std::to_string(pos));
      const std::uint16_t channels = le16(fmt + 2);
      byteRate = le32(fmt + 8);
      if (channels == 0 || byteRate == 0) return fail("has a format chunk without channels or without a byte rate");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return fail("has its data chunk before the format chunk");
      // Some writers leave the size at its maximum while streaming: count what the file holds.
      const std::uint64_t bytes = std::min(size, fileSize - body);
      // With a byte rate of 88200, 176400 data bytes last 2 seconds. The format check above
      // guarantees a rate other than 0.
      const float length = static_cast<float>(static_cast<double>(bytes) / byteRate);
      return ClipLoad{AudioClipRef::make(name, length, shown), {}};
    }
    // Chunks start at even offsets, so an odd size is followed by one padding byte: a chunk of 5
    // bytes moves pos by 8 + 5 + 1 = 14.
    pos = body + size + (size & 1);
  }
  return fail(haveFormat ? "has no data chunk" : "has no format chunk");
}

ClipLoad Audio::load(std::string_view name) {
  if (!plainName(name)) return {nullptr, "sound name \"" + std::string(name) + "\" is not a plain file name"};
  const std::string key(name);
  if (auto it = clips_.find(key); it != clips_.end()) return {it->second, {}};
  const std::filesystem::path file = folder_ / (key + ".wav");
  const std::string shown = "sounds/" + key + ".wav";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    return {nullptr, "sound \"" + key + "\" not found: no file " + shown + " in " + world().assetRoot().string()};
  }
  ClipLoad r = readWav(file, key, shown);
  // Only successful reads are cached, so a name that failed is looked up on disk again at the next
  // load.
  if (r.clip) clips_[key] = r.clip;
  return r;
}

AudioClipRef Audio::clip(std::string_view name) {
  ClipLoad r = load(name);
  if (!r.clip) world().log().write(r.error);
  return r.clip;
}

AudioClipRef Audio::createClip(std::string name, float seconds) {
  // The name is copied here because the next line moves it into the map. A negative length becomes
  // 0.
  AudioClipRef c = AudioClipRef::make(name, std::max(0.f, seconds), "");
  clips_[std::move(name)] = c;
  return c;
}

void Audio::setGlobalPause(bool on) {
  if (on == globalPause_) return;
  // Positions must be folded before running_ changes below, since fold adds the elapsed time
  // according to the old value of running_.
  for (AudioSource* s : sources_) s->fold();
  globalPause_ = on;
  for (AudioSource* s : sources_) s->running_ = s->state_ == AudioSource::State::Playing && !s->heldByPause();
}

void Audio::add(AudioSource& s) {
  // A source already registered is left alone, so onEnable and play can both call this without a
  // duplicate entry.
  if (s.audio_) return;
  s.audio_ = this;
  sources_.push_back(&s);
}

void Audio::remove(AudioSource& s) {
  auto it = std::find(sources_.begin(), sources_.end(), &s);
  if (it != sources_.end()) sources_.erase(it);
  s.audio_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// AudioSource

AudioSource::~AudioSource() {
  if (audio_) audio_->remove(*this);
}

bool AudioSource::heldByPause() const { return !ignoreGlobalPause && audio_ && audio_->globalPause(); }

double AudioSource::position() const {
  if (!running_) return position_;
  return position_ + (world().time().unscaledTime() - stamp_);
}

// Moves the time elapsed since stamp_ into position_. With position_ 1, stamp_ 10 and the clock at
// 12.5, a running source ends up with position_ 3.5 and stamp_ 12.5; a held one keeps position_ 1
// and only gets the new stamp.
void AudioSource::fold() {
  const double now = world().time().unscaledTime();
  if (running_) position_ += now - stamp_;
  stamp_ = now;
}

void AudioSource::play() {
  if (object().destroyPending()) return;  // going away this frame (a duplicate removing itself)
  if (!enabled() || !object().activeInHierarchy()) {
    log().write("Cannot play a disabled audio source on \"" + object().name() + "\"");
    return;
  }
  if (!clip) return;
  Audio& a = world().system<Audio>();
  // Registration comes before the heldByPause call below, which reads the global pause through
  // audio_ and reports false while that is null.
  a.add(*this);
  state_ = State::Playing;
  position_ = 0;
  stamp_ = world().time().unscaledTime();
  running_ = !heldByPause();
}

void AudioSource::pause() {
  // This is also false for a non-looping clip that has run out, so a finished source cannot be
  // turned into a paused one.
  if (!isPlaying()) return;
  fold();
  state_ = State::Paused;
  running_ = false;
}

void AudioSource::unPause() {
  if (state_ != State::Paused) return;
  // The new stamp leaves the seconds spent paused out of the position.
  stamp_ = world().time().unscaledTime();
  state_ = State::Playing;
  running_ = !heldByPause();
}

void AudioSource::stop() {
  state_ = State::Stopped;
  position_ = 0;
  running_ = false;
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !clip) return false;
  // Nothing sets state_ to Stopped when a clip runs out; the end shows only in this comparison, so
  // state_ alone does not tell whether a source still plays.
  return loop || position() < clip->length();
}

float AudioSource::time() const {
  if (!clip || state_ == State::Stopped) return 0;
  const double p = position();
  const double len = clip->length();
  // Returning early for an empty clip also keeps fmod from dividing by zero.
  if (len <= 0) return 0;
  // A looping position keeps growing and is wrapped only here: 7 seconds into a 3 second clip
  // reads as 1.
  if (loop) return static_cast<float>(std::fmod(p, len));
  return static_cast<float>(std::min(p, len));
}

void AudioSource::onEnable() {
  world().system<Audio>().add(*this);
  if (playOnStart) play();
}

void AudioSource::onDisable() {
  // Stopping also forgets a pause, so a source that is enabled again starts at the beginning or
  // not at all.
  stop();
  if (audio_) audio_->remove(*this);
}

void AudioSource::reflect(KindBuilder<AudioSource>& k) {
  k.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnStart", &AudioSource::playOnStart)
      .field("ignoreGlobalPause", &AudioSource::ignoreGlobalPause);
  k.method("play", &AudioSource::play)
      .method("pause", &AudioSource::pause)
      .method("unPause", &AudioSource::unPause)
      .method("stop", &AudioSource::stop);
}

// ---------------------------------------------------------------------------------------------
// Clip fields

void Codec<AudioClipRef>::load(AudioClipRef& v, const Json& j, LoadContext& ctx) {
  v = nullptr;
  if (j.is_null()) return;
  if (!j.is_string()) detail::expected(ctx, "a sound name or null", j);
  ClipLoad r = ctx.world().system<Audio>().load(j.get<std::string>());
  // The load error already names the sound and its file, so it is passed on as it is.
  if (!r.clip) ctx.fail(r.error);
  v = r.clip;
}

}  // namespace jr
