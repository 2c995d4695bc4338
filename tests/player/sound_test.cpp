// One-shot sound objects (DestroSelf) and the footstep draw (PlayerVoiceController).

#include <gtest/gtest.h>

#include "player/destro_self.h"
#include "player/player_voice_controller.h"
#include "player_fixture.h"

namespace jr {
namespace {

using test::GameWorld;

// Fires footsteps and follows the sound objects they create. Each call to PlayerVoicee() makes a
// separate object at the feet, with a clip drawn from StepVoice and a volume taken from the stored
// effect setting; its DestroSelf component removes it when the clip has run out. The last two
// clips are remembered in UsedClip, which steers later draws once the list has three entries. Time
// passes only through g.step(), at 0.02 s a step.
struct SoundTest : ::testing::Test {
  GameWorld g;
  PlayerVoiceController* voice = nullptr;
  AudioClipRef a, b, c, d;
  void SetUp() override {
    Audio& audio = g->system<Audio>();
    a = audio.createClip("a", 0.3f);
    b = audio.createClip("b", 0.3f);
    c = audio.createClip("c", 0.3f);
    d = audio.createClip("d", 0.3f);
    SceneObject& feet = g->createObject("Feet");
    feet.transform().setPosition({1, 2, 3});
    voice = feet.addComponent<PlayerVoiceController>();
    g.step();
  }
  /// Fires `n` footsteps, one per frame, and returns their clips.
  std::vector<AudioClipRef> steps(int n) {
    std::vector<AudioClipRef> out;
    for (int i = 0; i < n; ++i) {
      voice->PlayerVoicee();
      // The clip is read before the frame runs, while the new object is certain to exist; one
      // without a clip is gone after a single frame.
      out.push_back(lastSound()->getComponent<AudioSource>()->clip);
      g.step();
    }
    return out;
  }
  /// The most recently made footstep object.
  SceneObject* lastSound() const {
    SceneObject* found = nullptr;
    for (SceneObject* o : g.tw.world->allObjects()) {
      // Later matches overwrite earlier ones, so this relies on allObjects() listing objects in
      // creation order. Objects awaiting destruction are skipped because they can still be in the
      // list.
      if (o->name() == "脚步声" && !o->destroyPending()) found = o;
    }
    return found;
  }
};

TEST_F(SoundTest, AFootstepPlaysOnceAtTheStoredVolumeAndIsRemovedAfterTheClip) {
  struct Case {
    int stored;  // -1: no stored value
    float volume;
  };
  voice->StepVoice = {a};
  for (const Case& k : {Case{7, 0.7f}, Case{-1, 0.f}, Case{10, 1.f}}) {
    if (k.stored >= 0) {
      g->store().setInt("音效_Slider", k.stored);
    } else {
      // The case before left 7 in the store, so the key has to be deleted to test a missing
      // setting, which gives silence.
      g->store().deleteKey("音效_Slider");
    }
    voice->PlayerVoicee();
    SceneObject* sound = lastSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().position(), (Vector3{1, 2, 3}));
    // Without a parent the sound stays where the foot came down and does not move along with the
    // character.
    EXPECT_EQ(sound->transform().parent(), nullptr);
    EXPECT_TRUE(sound->activeSelf());
    const AudioSource* aud = sound->getComponent<AudioSource>();
    EXPECT_EQ(sound->getComponent<DestroSelf>()->_aud.get(), aud);
    EXPECT_EQ(aud->clip, a);
    EXPECT_TRUE(aud->isPlaying());
    EXPECT_FALSE(aud->loop);
    EXPECT_FALSE(aud->playOnStart);
    EXPECT_FLOAT_EQ(aud->volume, k.volume) << k.stored;
    Ref<SceneObject> alive = sound;
    g.step(14);  // 0.28 s: still playing
    EXPECT_TRUE(alive);
    // 16 steps of 0.02 s make 0.32 s, just beyond the clip's 0.3 s.
    g.step(2);  // past 0.3 s
    EXPECT_FALSE(alive);
  }
}

TEST_F(SoundTest, AChangeOfTheSettingDoesNotReachASoundAlreadyPlaying) {
  voice->StepVoice = {a};
  g->store().setInt("音效_Slider", 4);
  voice->PlayerVoicee();
  const AudioSource* aud = lastSound()->getComponent<AudioSource>();
  g->store().setInt("音效_Slider", 9);
  // Three steps are only 0.06 s, so the object is still alive and `aud` still valid. The volume
  // was set when the sound was made: 4 gives 0.4, and the later 9 has no effect.
  g.step(3);
  EXPECT_FLOAT_EQ(aud->volume, 0.4f);
}

TEST_F(SoundTest, AnEmptyListGivesNoClipAndTheObjectLogsAndGoesAfterOneFrame) {
  voice->PlayerVoicee();
  Ref<SceneObject> sound = lastSound();
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->getComponent<AudioSource>()->clip, nullptr);
  // The message is already there before any frame has run, so it is written during the call
  // itself.
  EXPECT_EQ(g.log().count("缺失音效"), 1);
  EXPECT_TRUE(sound);
  g.step();
  EXPECT_FALSE(sound);
}

TEST_F(SoundTest, FootstepsFasterThanTheClipOverlap) {
  voice->StepVoice = {a};
  voice->PlayerVoicee();
  // 0.1 s is less than the clip's 0.3 s, so the first sound is still there when the second begins.
  g.step(5);
  voice->PlayerVoicee();
  int playing = 0;
  for (SceneObject* o : g->allObjects()) playing += o->name() == "脚步声" && !o->destroyPending();
  EXPECT_EQ(playing, 2);
}

TEST_F(SoundTest, WithThreeOrMoreClipsNoClipRepeatsWithinThreeFootsteps) {
  for (const std::vector<AudioClipRef>& list : {std::vector<AudioClipRef>{a, b, c}, std::vector<AudioClipRef>{a, b, c, d},
                                                std::vector<AudioClipRef>{a, b, c, a, a, a}}) {
    voice->StepVoice = list;
    // Clears the memory of the previous list, so each list starts with nothing excluded.
    voice->UsedClip = {nullptr, nullptr};
    const std::vector<AudioClipRef> drawn = steps(60);
    for (size_t i = 0; i < drawn.size(); ++i) {
      ASSERT_NE(drawn[i], nullptr);
      if (i >= 1) {
        ASSERT_NE(drawn[i], drawn[i - 1]) << i;
      }
      if (i >= 2) {
        ASSERT_NE(drawn[i], drawn[i - 2]) << i;
      }
    }
    // Index 1 holds the newest clip and index 0 the one before it.
    EXPECT_EQ(voice->UsedClip[1], drawn.back());
    EXPECT_EQ(voice->UsedClip[0], drawn[drawn.size() - 2]);
    if (list.size() == 3) {
      // A then B leaves only C, then only A: the order repeats with period three.
      for (size_t i = 3; i < drawn.size(); ++i) ASSERT_EQ(drawn[i], drawn[i - 3]) << i;
    }
  }
}

TEST_F(SoundTest, WithTwoClipsTheDrawsAreIndependent) {
  voice->StepVoice = {a, b};
  const std::vector<AudioClipRef> drawn = steps(100);
  bool triple = false;
  // A run of three is what the longer lists forbid. With even, independent draws, 100 footsteps
  // lack one only about once in a billion runs.
  for (size_t i = 2; i < drawn.size(); ++i) triple |= drawn[i] == drawn[i - 1] && drawn[i] == drawn[i - 2];
  EXPECT_TRUE(triple);  // A, A, A happens
  EXPECT_EQ(voice->UsedClip[0], nullptr);
  EXPECT_EQ(voice->UsedClip[1], nullptr);
}

TEST_F(SoundTest, FewerThanThreeDifferentClipsAmongThreeEntriesStillEndEveryDraw) {
  // Three entries switch the exclusion on, but once a and b are both remembered no unused clip is
  // left. A draw that insisted on one would never return.
  voice->StepVoice = {a, a, b};
  const std::vector<AudioClipRef> drawn = steps(50);
  ASSERT_EQ(drawn.size(), 50u);
  for (const AudioClipRef& clip : drawn) EXPECT_TRUE(clip == a || clip == b);
}

}  // namespace
}  // namespace jr
