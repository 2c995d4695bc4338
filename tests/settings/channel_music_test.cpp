// The channel music player, its settings widget and the pause component.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/render.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "panels/panels_fixture.h"
#include "settings/pause_manager.h"
#include "settings/qv_bgm_manager.h"
#include "settings/qv_music_setting.h"

namespace jr {
namespace {

// ---------------------------------------------------------------------------------------------
// Pause

struct PauseTest : test::PanelsTest {
  // The object is made inactive before the component is added, so nothing of PauseManager counts
  // as shown until the test itself calls setActive(true).
  SceneObject& pauseObject(const std::string& name) {
    SceneObject& o = world().createObject(name);
    o.setActive(false);
    o.addComponent<PauseManager>();
    return o;
  }
};

// The earlier scale is not remembered: a game running at 0.5 or 2 comes back at 1 after a pause,
// and so does one that was already at 0.
TEST_F(PauseTest, ShowingFreezesTimeAndHidingSetsScaleOneWhateverItWas) {
  for (float before : {1.f, 0.f, 0.5f, 2.f}) {
    SceneObject& panel = pauseObject("Pause");
    world().time().setTimeScale(before);
    panel.setActive(true);
    EXPECT_EQ(world().time().timeScale(), 0.f) << "scale before: " << before;
    panel.setActive(false);
    EXPECT_EQ(world().time().timeScale(), 1.f) << "scale before: " << before;
    world().destroy(panel);
    world().frame(0.1f);
  }
}

// Shown pause objects are not counted. Hiding A sets the scale to 1 although B stays active, and
// only the next activation freezes time again.
TEST_F(PauseTest, WithTwoPauseObjectsShownHidingOneRestartsTime) {
  SceneObject& a = pauseObject("A");
  SceneObject& b = pauseObject("B");
  a.setActive(true);
  b.setActive(true);
  EXPECT_EQ(world().time().timeScale(), 0.f);
  a.setActive(false);
  EXPECT_EQ(world().time().timeScale(), 1.f);  // B is still shown
  EXPECT_TRUE(b.activeSelf());
  a.setActive(true);
  EXPECT_EQ(world().time().timeScale(), 0.f);
}

TEST_F(PauseTest, FrozenTimeHoldsPhysicsAndScaledWaitsButNotRealTime) {
  SceneObject& panel = pauseObject("Pause");
  // One ordinary frame comes before the baseline is taken, so the step count and the scaled time
  // are those of a world already running. Both must then stay exactly equal through a full second
  // at scale 0.
  world().frame(0.1f);
  const auto steps = world().time().stepCount();
  const double scaled = world().time().time();
  panel.setActive(true);
  run(1.0);
  EXPECT_EQ(world().time().stepCount(), steps);
  EXPECT_DOUBLE_EQ(world().time().time(), scaled);
  panel.setActive(false);
  run(0.5);
  EXPECT_GT(world().time().stepCount(), steps);
}

// ---------------------------------------------------------------------------------------------
// Channel music player

struct ChannelMusicTest : test::PanelsTest {
  test::TempDir dir;
  AudioClipRef theme;

  /// A new run of the program on the same stored settings, with the scenes of `dir`.
  void startRun() {
    // The store is a file inside `dir`, which outlives the world. That is how a choice stored in
    // one run reaches the next, while the log and all objects start anew.
    WorldConfig c = test::TestWorld::defaultConfig();
    c.assetRoot = dir.path();
    c.storePath = (dir.path() / "prefs.db").string();
    makeWorld(c);
    installPresentationSystems(world());
    // Each world needs its own clip, made before a scene is loaded, because the player's
    // `_backGroundMusic` field refers to it by the name "theme".
    theme = world().system<Audio>().createClip("theme", 30);
  }
  /// A scene at build index 0 with these objects, and a run that has it.
  void scene(const std::string& objects) {
    // `objects` goes into the JSON array as it is, so a caller with several objects joins them
    // with a comma, as in player() + "," + widget(). The files are written before the run starts.
    dir.write("build.json", R"({"scenes": [{"name": "Home", "file": "scenes/home.json"}]})");
    dir.write("scenes/home.json", R"({"objects": [)" + objects + "]}");
    startRun();
  }
  // playOnStart is false, so when a test finds the source playing, it was QV_BgmManager that
  // started it and not the source itself.
  static std::string player(float sourceVolume = 1.f) {
    return R"({"name": "QV_BGM Manager", "components": [
      {"kind": "AudioSource", "fields": {"loop": true, "playOnStart": false, "volume": )" +
           std::to_string(sourceVolume) + R"(}},
      {"kind": "QV_BgmManager", "fields": {"_backGroundMusic": "theme"}}]})";
  }
  /// A settings canvas with the music widget (and, when asked, no volume text).
  static std::string widget(bool withText = true) {
    // Without a text only the `_volumeValue` reference becomes null; the VolumeText object stays
    // in the scene. Its initial text has no number, so a test can tell whether the widget has
    // written to it.
    return std::string(R"({"name": "Settings", "components": [{"kind": "Canvas"},
      {"kind": "QV_MusicSetting", "fields": {"_BGMController": "Settings/Music", "_volumeSlider": "Settings/Volume",
       "_volumeValue": )") + (withText ? R"("Settings/VolumeText")" : "null") + R"(}}],
      "children": [
        {"name": "Music", "rect": {"anchoredPosition": [0, 100], "sizeDelta": [80, 80]},
         "components": [{"kind": "Image"}, {"kind": "Toggle"}]},
        {"name": "Volume", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [400, 40]},
         "components": [{"kind": "Image"}, {"kind": "Slider"}]},
        {"name": "VolumeText", "rect": {"anchoredPosition": [0, -100], "sizeDelta": [200, 50]},
         "components": [{"kind": "Text", "fields": {"text": "音量"}}]}]})";
  }
  // Looks the widget up again at each call, because startRun() replaces the world and a reference
  // kept from the earlier run would no longer be valid.
  QV_MusicSetting& settings() { return *world().find("Settings")->getComponent<QV_MusicSetting>(); }
  // Loading alone is not enough: the player starts its music at its first frame, so the helper
  // runs one before a test looks at the source or the store.
  void load() {
    ASSERT_TRUE(world().loadScene(0));
    world().frame(0.1f);
  }
  // Goes through the static instance, so it may be called only after a scene with a player has
  // been loaded.
  AudioSource& source() { return *QV_BgmManager::instance->_aud; }
  // The fallback -100 differs from the 0 and 1 that the player writes and from the 2 and -1 that a
  // test puts in, so a missing key cannot pass for a stored choice.
  int storedType() { return world().store().getInt("BGM_TYPE", -100); }
};

// With no key stored the music counts as on, and the player writes that choice down as 1 at once.
TEST_F(ChannelMusicTest, OnAFreshStoreThePlayerStartsPlayingAtItsFirstFrameAndStoresOne) {
  scene(player());
  load();
  ASSERT_TRUE(QV_BgmManager::instance);
  EXPECT_EQ(source().clip, theme);
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(storedType(), 1);
  EXPECT_EQ(world().log().count("BGM 开启"), 1);
  EXPECT_TRUE(world().find("QV_BGM Manager")->keptAcrossLoads());
}

TEST_F(ChannelMusicTest, StartUpFollowsTheStoredChoiceOnlyOneMeansOn) {
  struct Case {
    int stored;
    bool playing;
    int storedAfter;
    const char* line;
  };
  // Values other than 1 count as off and are rewritten: a stored 2 or -1 leaves the source silent
  // and the key at 0.
  const Case cases[] = {{1, true, 1, "BGM 开启"}, {0, false, 0, "BGM 关闭"}, {2, false, 0, "BGM 关闭"}, {-1, false, 0, "BGM 关闭"}};
  scene(player());
  for (const Case& c : cases) {
    // The value is written through the store of the run that is ending; startRun() then opens a
    // new world on the same file, and the player reads it there.
    world().store().setInt("BGM_TYPE", c.stored);
    startRun();
    load();
    EXPECT_EQ(source().isPlaying(), c.playing) << "stored " << c.stored;
    EXPECT_EQ(storedType(), c.storedAfter) << "stored " << c.stored;
    EXPECT_EQ(world().log().count(c.line), 1) << "stored " << c.stored;
  }
}

TEST_F(ChannelMusicTest, SwitchingOffPausesAndStoresZeroAndTheNextRunStartsOff) {
  scene(player());
  load();
  QV_BgmManager::BGM_OFF.raise();
  EXPECT_TRUE(source().isPaused());
  EXPECT_EQ(storedType(), 0);
  EXPECT_TRUE(world().log().contains("BGM 关闭"));
  startRun();
  load();
  // In this run the source has never played, so the check is for not playing instead of paused.
  // BGM_ON must be able to start it from this state as well as after a pause.
  EXPECT_FALSE(source().isPlaying());
  EXPECT_EQ(storedType(), 0);
  QV_BgmManager::BGM_ON.raise();
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(storedType(), 1);
}

// The stored 3 would mean a volume of 0.3 if a widget were present. The player alone does not
// apply that key, so the 0.8 from the scene remains.
TEST_F(ChannelMusicTest, WithoutAWidgetThePlayerKeepsItsSourceVolume) {
  scene(player(0.8f));
  world().store().setInt("BGM_VOLUME_TYPE", 3);
  startRun();
  load();
  run(1.0);
  EXPECT_FLOAT_EQ(source().volume, 0.8f);
}

TEST_F(ChannelMusicTest, OnAFreshStoreTheWidgetShowsOnAndSixAndSetsTheVolume) {
  scene(player() + "," + widget());
  load();
  QV_MusicSetting& w = settings();
  EXPECT_TRUE(w._BGMController->isOn());
  // The scene gives the slider no maximum, so the widget sets the range to 10 itself. The volume
  // is the slider value divided by 10: the default 6 gives 0.6.
  EXPECT_FLOAT_EQ(w._volumeSlider->maxValue(), 10);
  EXPECT_FLOAT_EQ(w._volumeSlider->value(), 6);
  EXPECT_EQ(world().store().getInt("BGM_VOLUME_TYPE", -1), 6);
  EXPECT_EQ(w._volumeValue->text(), "音量：6");
  EXPECT_FLOAT_EQ(source().volume, 0.6f);
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(world().log().count("BGM 开启"), 1);  // setting the toggle at start-up raised nothing
}

TEST_F(ChannelMusicTest, TurningTheToggleOffPausesAndTheNextRunStartsOffWithTheToggleOff) {
  scene(player() + "," + widget());
  load();
  settings()._BGMController->setIsOn(false);
  EXPECT_EQ(lines().back(), "BGM 关闭");
  EXPECT_EQ(storedType(), 0);
  EXPECT_TRUE(source().isPaused());
  startRun();
  load();
  EXPECT_FALSE(settings()._BGMController->isOn());
  EXPECT_FALSE(source().isPlaying());
  // The log belongs to the new run, so this one line is the player's own start-up; showing the
  // stored choice on the toggle added no second one.
  EXPECT_EQ(world().log().count("BGM 关闭"), 1);
  // A tap on the toggle's object has to reach the player just as setIsOn() does: music on and 1
  // stored.
  tap(settings()._BGMController->object());
  EXPECT_TRUE(settings()._BGMController->isOn());
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(storedType(), 1);
}

TEST_F(ChannelMusicTest, MovingTheSliderStoresTheWholeStepAndSetsTheVolumeFromTheValue) {
  scene(player() + "," + widget());
  load();
  struct Case {
    float value;
    int stored;
    const char* text;
    float volume;
  };
  // The store and the text drop the fraction, while the volume keeps it: 7.5 is stored and shown
  // as 7 but plays at 0.75, and 0.9 is stored as 0 but is still heard at 0.09.
  for (const Case c : {Case{7.5f, 7, "音量：7", 0.75f}, Case{10, 10, "音量：10", 1}, Case{0.9f, 0, "音量：0", 0.09f},
                       Case{0, 0, "音量：0", 0}}) {
    settings()._volumeSlider->setValue(c.value);
    EXPECT_EQ(world().store().getInt("BGM_VOLUME_TYPE", -1), c.stored) << c.value;
    EXPECT_EQ(settings()._volumeValue->text(), c.text) << c.value;
    EXPECT_FLOAT_EQ(source().volume, c.volume) << c.value;
  }
  // The last case stored 0. The next run must show that 0 and not the default 6, so a stored zero
  // is kept apart from a missing key.
  startRun();
  load();
  EXPECT_FLOAT_EQ(settings()._volumeSlider->value(), 0);
}

// A null `_volumeValue` must stop neither the start-up, where the stored 3 gives 0.3, nor a later
// move, where 9 gives 0.9.
TEST_F(ChannelMusicTest, TheWidgetWorksWithoutAVolumeText) {
  scene(player() + "," + widget(false));
  world().store().setInt("BGM_VOLUME_TYPE", 3);
  startRun();
  load();
  EXPECT_FLOAT_EQ(source().volume, 0.3f);
  settings()._volumeSlider->setValue(9);
  EXPECT_FLOAT_EQ(source().volume, 0.9f);
}

TEST_F(ChannelMusicTest, TheWidgetWithoutAPlayerStaysUnconnected) {
  scene(widget());
  load();
  QV_MusicSetting& w = settings();
  EXPECT_FLOAT_EQ(w._volumeSlider->maxValue(), 1);  // never set up
  // Off and then on makes at least one real change whatever state the toggle began in, so a
  // connected listener would have shown itself in the store or the log.
  w._BGMController->setIsOn(false);
  w._BGMController->setIsOn(true);
  w._volumeSlider->setValue(0.5f);
  EXPECT_EQ(w._volumeValue->text(), "音量");
  EXPECT_FALSE(world().store().hasKey("BGM_TYPE"));
  EXPECT_FALSE(world().store().hasKey("BGM_VOLUME_TYPE"));
  EXPECT_EQ(world().log().count("BGM 开启") + world().log().count("BGM 关闭"), 0);
}

TEST_F(ChannelMusicTest, ALaterCopyRemovesItselfAndLeavesTheEventsAtTheEndOfItsFrame) {
  scene(player());
  load();
  // This pointer stays good across the second load because the player's object is kept across
  // loads.
  QV_BgmManager* first = QV_BgmManager::instance.get();
  EXPECT_EQ(QV_BgmManager::BGM_ON.size(), 1u);
  ASSERT_TRUE(world().loadScene(0));  // the copy comes with the scene again
  world().frame(0.1f);
  EXPECT_EQ(QV_BgmManager::instance.get(), first);
  // One listener on each event shows that the copy took its own away. Had they stayed, a single
  // switch would be handled twice.
  EXPECT_EQ(QV_BgmManager::BGM_ON.size(), 1u);
  EXPECT_EQ(QV_BgmManager::BGM_OFF.size(), 1u);
  int players = 0;
  for (SceneObject* o : world().allObjects()) players += o->name() == "QV_BGM Manager";
  EXPECT_EQ(players, 1);
  EXPECT_TRUE(first->_aud->isPlaying());
}

TEST_F(ChannelMusicTest, AttachTimeSetUpNamesTheObjectAndPreparesALoopingSource) {
  startRun();
  SceneObject& o = world().createObject("Music");
  // The transform is moved off its defaults first, so that the checks below show Reset() putting
  // position, scale and rotation back.
  o.transform().setLocalPosition({1, 2, 3});
  o.transform().setLocalScale({2, 2, 2});
  o.transform().setLocalEulerAngles({0, 45, 0});
  auto* bgm = o.addComponent<QV_BgmManager>();
  bgm->Reset();
  EXPECT_EQ(o.name(), "QV_BGM Manager");
  EXPECT_EQ(o.transform().localPosition(), Vector3::zero());
  EXPECT_EQ(o.transform().localScale(), Vector3::one());
  EXPECT_EQ(o.transform().localRotation(), Quaternion::identity());
  ASSERT_TRUE(bgm->_aud);
  EXPECT_EQ(bgm->_aud.get(), o.getComponent<AudioSource>());
  EXPECT_TRUE(bgm->_aud->loop);
  EXPECT_TRUE(bgm->_aud->ignoreGlobalPause);
  bgm->Reset();  // a second set-up adds no second source
  EXPECT_EQ(o.getComponents<AudioSource>().size(), 1u);
}

}  // namespace
}  // namespace jr
