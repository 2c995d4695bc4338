// The audio model: clip lengths from WAV headers, playing in real time, loops, the global pause,
// and clips named in scene files.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio.h"
#include "support/presentation_fixture.h"

namespace jr {
namespace {

// Appends the value low byte first, the order RIFF requires: 8000 (0x1F40) becomes 40 1F 00 00,
// whatever the byte order of the machine running the test.
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

/// A PCM WAV file of `frames` silent sample frames, optionally with an odd-sized chunk before
/// the data.
std::string wav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t frames, bool extraChunk = false) {
  // Bytes in one sample frame over all channels: 2 channels of 24 bits give 6.
  const std::uint32_t block = channels * bits / 8;
  std::string body = "WAVE";
  body += "fmt ";
  put32(body, 16);
  put16(body, 1);
  put16(body, channels);
  put32(body, rate);
  // Bytes per second. It lands at bytes 28 to 31 of the finished file, which the zero-rate case
  // blanks, so a field added before it would break that test.
  put32(body, rate * block);
  put16(body, static_cast<std::uint16_t>(block));
  put16(body, bits);
  if (extraChunk) {
    body += "LIST";
    // The size says 3 although four bytes follow: the pad byte is not counted, and a reader must
    // skip it to find "data" at the next even offset.
    put32(body, 3);
    body += "abc";
    body += '\0';  // pad byte of an odd-sized chunk
  }
  body += "data";
  put32(body, frames * block);
  body.append(frames * block, '\0');
  std::string file = "RIFF";
  // The RIFF size counts what follows the size field itself: 4000 mono 16-bit frames give 4 + 24 +
  // 8 + 8000 = 8036.
  put32(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

// Member order matters: dir is built before the world and destroyed after it, so the asset folder
// outlives its user. The world sits behind a pointer because it can be built only once the root is
// known, and because one test destroys it early.
struct AudioTest : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<test::PresentationWorld> pw;
  AudioTest() {
    // 4000 frames at 8000 per second; the timings in the playback tests below all rest on this
    // half second.
    dir.write("sounds/step.wav", wav(8000, 1, 16, 4000));  // 0.5 s
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    pw = std::make_unique<test::PresentationWorld>(c);
  }
  World& world() { return pw->world(); }
  Audio& audio() { return world().system<Audio>(); }
  AudioSource* source(const std::string& clip, bool loop) {
    SceneObject& o = world().createObject("sound " + clip);
    auto* s = o.addComponent<AudioSource>();
    // Keeps the source silent until a test calls play(), so each test knows the moment its clip
    // began.
    s->playOnStart = false;
    s->loop = loop;
    s->clip = audio().clip(clip);
    return s;
  }
};

// One WAV layout and the length expected from it, which is frames / rate: 12000 / 8000 = 1.5 s.
// Channels and bits must cancel out, and the extra chunk must add nothing.
struct WavCase {
  std::uint32_t rate;
  std::uint16_t channels, bits;
  std::uint32_t frames;
  bool extraChunk;
  float seconds;
};

TEST_F(AudioTest, ClipLengthComesFromTheWavHeader) {
  const std::vector<WavCase> cases = {
      {44100, 2, 16, 22050, false, 0.5f},
      {22050, 1, 8, 11025, false, 0.5f},
      {8000, 1, 16, 12000, true, 1.5f},
      {48000, 2, 24, 4800, true, 0.1f},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const WavCase& c = cases[i];
    const std::string name = "clip" + std::to_string(i);
    dir.write("sounds/" + name + ".wav", wav(c.rate, c.channels, c.bits, c.frames, c.extraChunk));
    const ClipLoad r = audio().load(name);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_NEAR(r.clip->length(), c.seconds, 1e-6f) << name;
    EXPECT_EQ(r.clip->name(), name);
    EXPECT_EQ(r.clip->file(), "sounds/" + name + ".wav");
  }
  // Compares the handles, not the lengths, so two separate reads of the same file would fail here.
  EXPECT_EQ(audio().load("clip0").clip, audio().load("clip0").clip) << "a name is read once and shared";
}

TEST_F(AudioTest, UnusableSoundsAreRefusedWithWhatAndWhere) {
  dir.write("sounds/text.wav", "hello, this is not a sound");
  std::string noData = wav(8000, 1, 16, 10);
  // 12 bytes of RIFF header plus 24 of format chunk; the cut falls exactly where the "data" tag
  // would start.
  noData.resize(36);  // RIFF header and format chunk only
  dir.write("sounds/nodata.wav", noData);
  std::string zeroRate = wav(8000, 1, 16, 10);
  for (int i = 28; i < 32; ++i) zeroRate[static_cast<size_t>(i)] = 0;  // bytes per second
  dir.write("sounds/zerorate.wav", zeroRate);
  // The last two names contain a path separator and are refused for that alone, so a name cannot
  // lead out of the sounds folder. The order matters as well: the log check below picks the
  // "missing" entry by its index, 3.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"text", "sound \"text\": sounds/text.wav is not a WAV file (no RIFF/WAVE header)"},
      {"nodata", "sound \"nodata\": sounds/nodata.wav has no data chunk"},
      {"zerorate", "sound \"zerorate\": sounds/zerorate.wav has a format chunk without channels or without a byte rate"},
      {"missing", "sound \"missing\" not found: no file sounds/missing.wav in " + dir.path().string()},
      {"../step", "sound name \"../step\" is not a plain file name"},
      {"a/b", "sound name \"a/b\" is not a plain file name"},
  };
  for (const auto& [name, error] : cases) {
    const ClipLoad r = audio().load(name);
    EXPECT_FALSE(r.clip) << name;
    EXPECT_EQ(r.error, error);
  }
  // Unlike load(), clip() hands back no error text; it returns an empty handle and logs the same
  // message.
  EXPECT_FALSE(audio().clip("missing"));
  EXPECT_TRUE(world().log().contains(cases[3].second));
}

TEST_F(AudioTest, OneShotStopsAfterItsClipLengthInRealTimeAndALoopGoesOn) {
  AudioSource* once = source("step", false);
  AudioSource* looped = source("step", true);
  world().frame(0.1f);
  world().time().setTimeScale(0);  // sound runs on real time
  once->play();
  looped->play();
  std::vector<bool> playing;
  for (int i = 0; i < 7; ++i) {
    world().frame(0.1f);
    playing.push_back(once->isPlaying());
  }
  // Started at t, frames at t + 0.1 ... t + 0.7: playing while less than 0.5 s has passed.
  EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, false, false, false}));
  // A finished clip rests at its length instead of counting on to 0.7.
  EXPECT_FLOAT_EQ(once->time(), 0.5f);
  EXPECT_TRUE(looped->isPlaying());
  // 0.7 s have passed, so the loop has wrapped once: 0.7 - 0.5 = 0.2.
  EXPECT_NEAR(looped->time(), 0.2f, 1e-4f);
  once->play();
  EXPECT_TRUE(once->isPlaying()) << "play starts the clip again from its beginning";
  EXPECT_FLOAT_EQ(once->time(), 0);
}

TEST_F(AudioTest, GlobalPauseHoldsSourcesThatDoNotIgnoreIt) {
  AudioSource* effect = source("step", false);
  AudioSource* music = source("step", false);
  music->ignoreGlobalPause = true;
  effect->play();
  music->play();
  world().frame(0.2f);
  audio().setGlobalPause(true);
  // The pause lasts 0.5 s. The music reaches 0.7 s, past its end, while the effect stays at 0.2
  // and still reports that it is playing.
  world().runFrames(5, 0.1f);
  EXPECT_TRUE(effect->isPlaying()) << "held, not stopped";
  EXPECT_NEAR(effect->time(), 0.2f, 1e-4f);
  EXPECT_FALSE(music->isPlaying()) << "ran on through the pause and finished";
  audio().setGlobalPause(false);
  world().frame(0.2f);
  EXPECT_NEAR(effect->time(), 0.4f, 1e-4f);
  // Brings the effect to 0.2 + 0.2 + 0.1 = 0.5 s, its full length, with the paused time left out.
  world().frame(0.1f);
  EXPECT_FALSE(effect->isPlaying());
}

TEST_F(AudioTest, PauseResumesWhereItWasAndStopRewinds) {
  AudioSource* s = source("step", false);
  s->play();
  world().frame(0.1f);
  s->pause();
  // A source's own pause differs from the global one: isPlaying() turns false. These 0.4 s are not
  // counted, so the 0.3 s after unPause() end at 0.4.
  world().runFrames(4, 0.1f);
  EXPECT_TRUE(s->isPaused());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
  s->unPause();
  world().frame(0.3f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4f, 1e-4f);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AudioTest, PlayOnStartPlaysWhenEnabledAndDisablingStops) {
  SceneObject& o = world().createObject("music");
  // The clip and loop flag must be in place before activation, since enabling is what starts
  // playback.
  o.setActive(false);
  auto* s = o.addComponent<AudioSource>();
  s->clip = audio().clip("step");
  s->loop = true;
  EXPECT_FALSE(s->isPlaying());
  o.setActive(true);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(audio().sources().size(), 1u);
  o.setActive(false);
  EXPECT_FALSE(s->isPlaying());
  // Only enabled sources are listed, so disabling removes this one as well as stopping it.
  EXPECT_TRUE(audio().sources().empty());
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(world().log().contains("Cannot play a disabled audio source on \"music\""));
}

TEST_F(AudioTest, SceneFilesNameClipsAndRefuseMissingOnes) {
  dir.write("scenes/good.json", R"({"objects": [{"name": "Jukebox", "components": [
    {"kind": "AudioSource", "fields": {"clip": "step", "loop": true, "volume": 0.6, "ignoreGlobalPause": true}}]}]})");
  dir.write("scenes/bad.json", R"({"objects": [{"name": "Jukebox", "components": [
    {"kind": "AudioSource", "fields": {"clip": "nope"}}]}]})");
  ASSERT_TRUE(world().loadSceneFile(dir.path() / "scenes/good.json"));
  world().frame(0.02f);
  auto* s = world().find("Jukebox")->getComponent<AudioSource>();
  ASSERT_TRUE(s && s->clip);
  // The name in the file resolves to the same shared clip that code gets by asking for it.
  EXPECT_EQ(s->clip, audio().clip("step"));
  EXPECT_FLOAT_EQ(s->volume, 0.6f);
  EXPECT_TRUE(s->ignoreGlobalPause);
  EXPECT_TRUE(s->isPlaying());
  // Drops earlier lines, so the last one must come from the refused load.
  world().log().clearLines();
  EXPECT_FALSE(world().loadSceneFile(dir.path() / "scenes/bad.json"));
  ASSERT_FALSE(world().log().lines().empty());
  const std::string& line = world().log().lines().back();
  // The message must give both the path of the offending field inside the JSON and the reason from
  // the sound loader.
  EXPECT_NE(line.find("/objects/0/components/0/fields/clip"), std::string::npos) << line;
  EXPECT_NE(line.find("sound \"nope\" not found"), std::string::npos) << line;
}

TEST_F(AudioTest, ClipsMadeByCodeAnswerLoads) {
  AudioClipRef c = audio().createClip("beep", 0.25f);
  EXPECT_EQ(audio().load("beep").clip, c);
  EXPECT_EQ(c->file(), "");
  AudioSource* s = source("beep", false);
  s->play();
  world().frame(0.3f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, AClipLivesAsLongAsAnyHandleHoldsIt) {
  AudioClipRef kept = audio().clip("step");
  AudioClipRef replaced = audio().createClip("beep", 0.25f);
  // Making a second clip under a used name swaps what the name stands for and leaves the first
  // clip unchanged.
  audio().createClip("beep", 1.f);  // later loads of "beep" get the new clip; this handle keeps the old one
  AudioClipRef copy = kept;
  EXPECT_EQ(copy, kept);
  EXPECT_NE(audio().load("beep").clip, replaced);
  EXPECT_FLOAT_EQ(replaced->length(), 0.25f);
  // From here on world() and audio() must not be called, as both go through pw.
  pw.reset();  // the world and its audio system go; the handles still hold their clips
  EXPECT_EQ(kept->name(), "step");
  EXPECT_FLOAT_EQ(copy->length(), 0.5f);
  EXPECT_EQ(replaced->name(), "beep");
  kept = nullptr;
  EXPECT_FALSE(kept);
  EXPECT_EQ(copy->file(), "sounds/step.wav");
}

}  // namespace
}  // namespace jr
