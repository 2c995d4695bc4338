// Sound mirrors the audio model: every playing source has a playing channel at its volume (two
// looping music tracks at once), pause and the global pause hold channels, stop frees them, and
// the host's overlays pause everything until they close. Runs on SDL's "dummy" audio device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "desktop/audio_mirror.h"
#include "engine/audio.h"
#include "engine/render.h"
#include "game/game_kinds.h"
#include "support/test_world.h"

namespace jr::desktop {
namespace {

// A mono 16-bit WAV of `seconds` of a quiet tone.
void writeWav(const std::filesystem::path& file, float seconds) {
  const int rate = 22050;
  // At 22050 samples a second, 0.2 s gives 4410 samples and 3 s gives 66150.
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(file, std::ios::binary);
  // Both helpers write the bytes as they lie in memory. WAV fields are little-endian, so this
  // layout relies on a little-endian host.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 2 per
  // sample, so 132336 for 3 s.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  // Length of the format block that follows: PCM, one channel, sample rate, bytes per second,
  // bytes per sample frame, bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  // A sawtooth from 0 to 980 that repeats every 50 samples, which is 441 Hz.
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 50) * 20));
}

// SDL's silent audio device, chosen before the mirror opens one.
struct DummyAudioDevice {
  DummyAudioDevice() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// DummyAudioDevice is a base class because bases are built before members: the variable is set by
// the time `mirror` is constructed. A call in the constructor body would come too late. Members
// are destroyed in reverse, so the mirror goes before the world, and the world before its sound
// files' folder.
struct AudioFixture : ::testing::Test, DummyAudioDevice {
  AudioFixture() {
    std::filesystem::create_directories(dir.path() / "sounds");
    writeWav(dir.path() / "sounds" / "music.wav", 3.f);
    writeWav(dir.path() / "sounds" / "voice.wav", 3.f);
    writeWav(dir.path() / "sounds" / "jump.wav", 0.2f);
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    tw = std::make_unique<test::TestWorld>(c);
    registerGameKinds(tw->registry);
    installPresentationSystems(**tw);
  }
  AudioSource& source(const char* name, const char* clip, bool loop) {
    SceneObject& o = (*tw)->createObject(name);
    auto* s = o.addComponent<AudioSource>();
    // Switched off so that each test decides itself when a sound begins.
    s->playOnStart = false;
    s->loop = loop;
    s->clip = (*tw)->system<Audio>().clip(clip);
    return *s;
  }
  // Each round advances the model by 1/60 s and then syncs, in that order, so the channels reflect
  // the state that the frame has just produced.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      (*tw)->frame(1.f / 60.f);
      mirror.sync(**tw);
    }
  }
  test::TempDir dir;
  std::unique_ptr<test::TestWorld> tw;
  AudioMirror mirror;
};

using State = AudioMirror::ChannelState;

TEST_F(AudioFixture, TwoLoopingMusicTracksPlayAtOnceAtTheirVolumes) {
  ASSERT_TRUE(mirror.available()) << mirror.error();
  AudioSource& music = source("BGM", "music", true);
  AudioSource& channel = source("QV_BGM", "voice", true);
  music.volume = 0.5f;
  channel.volume = 1.f;
  music.play();
  channel.play();
  frames(2);
  EXPECT_EQ(mirror.state(music), State::Playing);
  EXPECT_EQ(mirror.state(channel), State::Playing);
  // SDL_mixer volumes run from 0 to 128, so 0.5 becomes 64 and 1 becomes 128.
  EXPECT_EQ(mirror.channelVolume(music), 64);
  EXPECT_EQ(mirror.channelVolume(channel), 128);
  EXPECT_EQ(mirror.channelsInUse(), 2);
  // Past the clips' length they still play: they loop.
  frames(200);
  // 202 frames have passed by now, about 3.4 s of model time against clips of 3 s.
  EXPECT_EQ(mirror.state(music), State::Playing);
  EXPECT_EQ(mirror.state(channel), State::Playing);
  // Changed while playing, without another play(): the next sync must carry it over, 0.25 * 128 =
  // 32.
  music.volume = 0.25f;
  frames(1);
  EXPECT_EQ(mirror.channelVolume(music), 32);
}

TEST_F(AudioFixture, PauseStopAndTheGlobalPauseFollowTheModel) {
  ASSERT_TRUE(mirror.available()) << mirror.error();
  AudioSource& music = source("BGM", "music", true);
  AudioSource& keeps = source("QV_BGM", "voice", true);
  // Sets this source apart from `music`: the global pause must pass it by, whereas suspend() on
  // the mirror must still hold it.
  keeps.ignoreGlobalPause = true;
  music.play();
  keeps.play();
  frames(1);
  struct Step {
    const char* what;
    std::function<void()> act;
    State music, keeps;
  };
  // The steps build on each other and share the two sources, so their order matters: each pause is
  // undone before the next kind is tried, and the steps that free channels come last.
  const Step steps[] = {
      {"pause one", [&] { music.pause(); }, State::Paused, State::Playing},
      {"unpause it", [&] { music.unPause(); }, State::Playing, State::Playing},
      {"global pause holds what does not ignore it", [&] { (*tw)->system<Audio>().setGlobalPause(true); }, State::Paused, State::Playing},
      {"global pause off", [&] { (*tw)->system<Audio>().setGlobalPause(false); }, State::Playing, State::Playing},
      {"an overlay pauses everything", [&] { mirror.suspend(true); }, State::Paused, State::Paused},
      {"closing it lets the model decide again", [&] { mirror.suspend(false); }, State::Playing, State::Playing},
      {"stop frees the channel", [&] { music.stop(); }, State::None, State::Playing},
      {"disabling the source frees its channel", [&] { keeps.setEnabled(false); }, State::None, State::None},
  };
  for (const Step& s : steps) {
    s.act();
    // Changes to the model reach the channels through sync(), so a frame must run before the
    // states are compared.
    frames(1);
    EXPECT_EQ(mirror.state(music), s.music) << s.what;
    EXPECT_EQ(mirror.state(keeps), s.keeps) << s.what;
  }
  // Both sources have given up their channels by different routes, one by stop() and one by being
  // disabled.
  EXPECT_EQ(mirror.channelsInUse(), 0);
}

TEST_F(AudioFixture, AOneShotEndsWithItsClipAndCanBePlayedAgain) {
  ASSERT_TRUE(mirror.available()) << mirror.error();
  AudioSource& jump = source("Player", "jump", false);
  jump.play();
  frames(1);
  EXPECT_EQ(mirror.state(jump), State::Playing);
  frames(30);  // half a second: the 0.2 s clip is over
  // The model and the mirror must agree that the sound is over: the source no longer plays and its
  // channel has been given back.
  EXPECT_FALSE(jump.isPlaying());
  EXPECT_EQ(mirror.state(jump), State::None);
  // The source holds no channel at this point, so playing again has to obtain one anew.
  jump.play();
  frames(1);
  EXPECT_EQ(mirror.state(jump), State::Playing);
}

}  // namespace
}  // namespace jr::desktop
