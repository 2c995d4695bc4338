// The setting sliders, the menu (start-up, changes, the R+D chord) and the music holder.

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "player/player_fixture.h"
#include "settings/bgm_manager.h"
#include "settings/menu_controller.h"

namespace jr {
namespace {

using test::GameWorld;

// Same order as SliderType and the menu's SliderList, so one index serves for keys, sliders, texts
// and announcements alike.
const char* const kKeys[] = {"BGM_Slider", "音效_Slider", "灵敏度_Slider"};

struct MenuTest : ::testing::Test {
  GameWorld g;
  MenuController* menu = nullptr;
  AudioSource* menuSound = nullptr;
  BGMManager* music = nullptr;
  std::vector<Slider*> sliders;
  std::vector<Text*> texts;
  // Makes three empty lists, one for each slider. The 3 is a size here, since an int does not
  // convert implicitly to a vector<int>.
  std::vector<std::vector<int>> announced{3};

  /// The music holder, then the menu: an inactive object filled in as the scene would, then
  /// activated (which runs the menu's creation). `wholeNumbers` applies to every slider.
  void build(bool wholeNumbers = true) {
    SceneObject& holder = g->createObject("BGMManager");
    holder.addComponent<AudioSource>()->playOnStart = false;
    music = holder.addComponent<BGMManager>();

    SceneObject& canvas = g->createObject("Canvas");
    canvas.addRect();
    canvas.addComponent<Canvas>();
    SceneObject& menuObject = g->createObject("Menu", &canvas.transform());
    // While the object is inactive the menu's creation does not run, which leaves time to fill in
    // SliderList. Creation reads the keys and writes to the sliders and texts, so these must be in
    // place by then.
    menuObject.setActive(false);
    menuSound = menuObject.addComponent<AudioSource>();
    menuSound->playOnStart = false;
    menu = menuObject.addComponent<MenuController>();
    // Reset() makes the three SliderList entries that the loop below fills by index, so it has to
    // come first.
    menu->Reset();
    for (size_t i = 0; i < 3; ++i) {
      SceneObject& s = g->createObject("Slider" + std::to_string(i), &menuObject.transform());
      Slider* slider = s.addComponent<Slider>();
      slider->setMaxValue(10);
      slider->setWholeNumbers(wholeNumbers);
      Text* text = g->createObject("Value", &s.transform()).addComponent<Text>();
      sliders.push_back(slider);
      texts.push_back(text);
      menu->SliderList[i].m_Slider = slider;
      menu->SliderList[i].m_Text = text;
    }
    // The scene's wiring: music volume, the menu's own sound, and a sensitivity consumer.
    menu->SliderList[0].OnValueChange.addListener([this](int v) {
      // Each listener records the value before passing it on, which lets a test compare what was
      // announced with the volume that came of it.
      announced[0].push_back(v);
      menu->setBGMVolume(v);
    });
    menu->SliderList[1].OnValueChange.addListener([this](int v) {
      announced[1].push_back(v);
      menu->ChangeSoundEffect(v);
    });
    menu->SliderList[2].OnValueChange.addListener([this](int v) { announced[2].push_back(v); });
    // Activation comes last, after the sliders, texts and listeners are connected.
    menuObject.setActive(true);
  }
};

TEST_F(MenuTest, ResetMakesTheThreeSlidersInOrder) {
  MenuController* m = g->createObject("M").addComponent<MenuController>();
  // An entry is already there before Reset(), so a size of 3 and not 4 shows that the list is
  // rebuilt and not added to.
  m->SliderList.emplace_back(SliderType::灵敏度);
  m->Reset();
  ASSERT_EQ(m->SliderList.size(), 3u);
  const char* names[] = {"BGM", "音效", "灵敏度"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m->SliderList[i].Slider_Type, static_cast<SliderType>(i));
    EXPECT_EQ(m->SliderList[i].Slider_Name, names[i]);
    EXPECT_EQ(m->SliderList[i].initValue, 3);
  }
  EXPECT_EQ(SliderClass::ClassType, "_Slider");
}

TEST_F(MenuTest, TheFirstRunStoresThreeAndAnnouncesItAtTheFirstFrame) {
  build();
  // Creation: keys written, sliders and texts set, nothing announced yet.
  for (size_t i = 0; i < 3; ++i) {
    // The fallback -1 makes a missing key fail the check; the 3 must really have been written
    // during creation.
    EXPECT_EQ(g->store().getInt(kKeys[i], -1), 3) << kKeys[i];
    EXPECT_EQ(sliders[i]->value(), 3.f);
    EXPECT_EQ(texts[i]->text(), "3");
    EXPECT_TRUE(announced[i].empty());
  }
  EXPECT_EQ(g.log().count("BGM的值初始化为：3"), 1);
  EXPECT_EQ(g.log().count("音效的值初始化为：3"), 1);
  EXPECT_EQ(g.log().count("灵敏度的值初始化为：3"), 1);

  // The first frame announces each value once, and the listeners turn it into volumes: 3 / 10 =
  // 0.3 for the music and for the menu's sound.
  g.step();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(announced[i], std::vector<int>{3}) << i;
  EXPECT_FLOAT_EQ(music->_aud->volume, 0.3f);
  EXPECT_FLOAT_EQ(menuSound->volume, 0.3f);
  EXPECT_FLOAT_EQ(BGMManager::GetSoundEffectVolume(*g), 0.3f);
}

TEST_F(MenuTest, StoredValuesAreShownAndKept) {
  // Stored before build(), because creation is what reads the key. The default 3 is used only
  // where no value is found.
  g->store().setInt("音效_Slider", 7);
  build();
  EXPECT_EQ(sliders[1]->value(), 7.f);
  EXPECT_EQ(texts[1]->text(), "7");
  EXPECT_EQ(SliderClass::GetSliderValue(*g, SliderType::音效), 7);
  EXPECT_FLOAT_EQ(BGMManager::GetSoundEffectVolume(*g), 0.7f);
  EXPECT_EQ(g.log().count("音效的值初始化为：7"), 1);
  g.step();
  EXPECT_EQ(announced[1], std::vector<int>{7});
}

TEST_F(MenuTest, MovingASliderStoresShowsAndAnnouncesTheWholeNumber) {
  // Whole numbers are off, so fractions such as 4.6 reach the menu.
  build(false);
  g.step();
  struct Case {
    float value;
    const char* text;
    int stored;
  };
  // The text shows the slider's value as it is, while the stored and announced number is cut, not
  // rounded: 9.99 is shown as "9.99" but stored as 9.
  for (const Case& c : {Case{4, "4", 4}, Case{4.6f, "4.6", 4}, Case{9.99f, "9.99", 9}, Case{0, "0", 0}}) {
    sliders[2]->setValue(c.value);
    EXPECT_EQ(texts[2]->text(), c.text);
    EXPECT_EQ(g->store().getInt("灵敏度_Slider", -1), c.stored);
    EXPECT_EQ(announced[2].back(), c.stored);
  }
  sliders[0]->setValue(6);
  EXPECT_FLOAT_EQ(music->_aud->volume, 0.6f);
}

TEST_F(MenuTest, TheChordClearsTheKeysOnlyWhenBothKeysGoDownInOneFrame) {
  build();
  g.step();
  // Held R, then D a frame later: nothing.
  g.input().setKey(Key::R, true);
  g.step();
  g.input().setKey(Key::D, true);
  g.step();
  EXPECT_EQ(g.log().count("重置数据"), 0);
  // Both keys are released for a frame so that the next presses count as new ones.
  g.input().setKey(Key::R, false);
  g.input().setKey(Key::D, false);
  g.step();

  // The log is emptied because the whole list is compared below: the reset line first, then one
  // line for each slider in list order.
  g.log().clearLines();
  g.input().setKey(Key::R, true);
  g.input().setKey(Key::D, true);
  g.step();
  EXPECT_EQ(g.log().lines(), (std::vector<std::string>{"重置数据", "BGM数据已清除", "音效数据已清除", "灵敏度数据已清除"}));
  for (const char* key : kKeys) EXPECT_FALSE(g->store().hasKey(key)) << key;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sliders[i]->value(), 3.f);  // the sliders stay
  // With its key gone the effect volume reads as 0, although the slider still stands at 3.
  EXPECT_EQ(BGMManager::GetSoundEffectVolume(*g), 0.f);
  g.step();  // still held: no second reset
  EXPECT_EQ(g.log().count("重置数据"), 1);
}

TEST(SliderValues, DefaultsAndKeys) {
  GameWorld g;
  EXPECT_EQ(SliderClass::key(SliderType::BGM), "BGM_Slider");
  EXPECT_EQ(SliderClass::key(SliderType::音效), "音效_Slider");
  EXPECT_EQ(SliderClass::key(SliderType::灵敏度), "灵敏度_Slider");
  // Reading a missing key gives 0, or the caller's fallback, and writes nothing, so hasKey() stays
  // false. Once 8 is stored, the fallback 5 no longer matters.
  EXPECT_EQ(SliderClass::GetSliderValue(*g, SliderType::灵敏度), 0);
  EXPECT_EQ(SliderClass::GetSliderValue(*g, SliderType::灵敏度, 5), 5);
  EXPECT_FALSE(g->store().hasKey("灵敏度_Slider"));
  SliderClass::SetSliderValue(*g, SliderType::灵敏度, 8);
  EXPECT_EQ(SliderClass::GetSliderValue(*g, SliderType::灵敏度, 5), 8);
  EXPECT_EQ(BGMManager::GetSoundEffectVolume(*g), 0.f);
}

TEST(MusicHolder, TheFirstHolderStaysAndALaterCopyRemovesItself) {
  GameWorld g;
  SceneObject& first = g->createObject("Music");
  AudioSource* source = first.addComponent<AudioSource>();
  BGMManager* holder = first.addComponent<BGMManager>();
  EXPECT_EQ(BGMManager::instance.get(), holder);
  EXPECT_EQ(holder->_aud.get(), source);
  EXPECT_TRUE(first.keptAcrossLoads());

  SceneObject& second = g->createObject("Music2");
  second.addComponent<AudioSource>();
  // The Ref turns false once the object is destroyed, so it can be tested after the step, when the
  // plain reference `second` may no longer be used.
  Ref<SceneObject> copy = &second;
  second.addComponent<BGMManager>();
  g.step();
  EXPECT_FALSE(copy);
  EXPECT_EQ(BGMManager::instance.get(), holder);

  // The call is static and acts on the remaining holder: 10 gives full volume and 6 gives 0.6,
  // both on the first object's source.
  BGMManager::setBGMVolume(10);
  EXPECT_FLOAT_EQ(source->volume, 1.f);
  BGMManager::setBGMVolume(6);
  EXPECT_FLOAT_EQ(source->volume, 0.6f);
}

// Both calls must return quietly when what they act on is absent, without even a log line.
TEST(MusicHolder, TheMenuSoundNeedsAnAudioSource) {
  GameWorld g;
  MenuController* m = g->createObject("Menu").addComponent<MenuController>();
  m->ChangeSoundEffect(5);  // no source on the menu's object: nothing happens
  BGMManager::setBGMVolume(5);  // no holder: nothing happens
  EXPECT_TRUE(g.log().lines().empty());
}

}  // namespace
}  // namespace jr
