// The level-select panel and the front buttons of the home scene.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/enter_tutorial_level.h"
#include "flow/level_manager.h"
#include "flow/level_panel_manager.h"
#include "level/level_fixture.h"

namespace jr::test {
namespace {

// Drives the level-select panel and the home scene's buttons through a test world. The first
// fixture builds an inactive panel in code, each entry linking a button, a number text and a lock
// icon. Activating the panel makes its manager read the lock state from the store into those
// widgets, and states() reads them back as one character per entry. The second fixture loads a
// home scene from JSON, where StartGame shows the panel and a level button stores its number and
// requests the matching scene. Such a load takes effect in the next step, so tests step before
// checking the active scene.
struct LevelSelectTest : LevelTest {
  SceneObject* panel = nullptr;
  LevelPanelManager* lpm = nullptr;
  std::vector<SceneObject*> buttons;

  // An inactive panel with `count` entries: a button with a number text and a lock icon below.
  void build(int count) {
    panel = &world().createObject("SelectLevelPanel");
    panel->addRect();
    // Hidden before the manager is added, so the first showing is the one a test makes and the
    // store is still untouched when build() returns.
    panel->setActive(false);
    lpm = panel->addComponent<LevelPanelManager>();
    for (int i = 1; i <= count; ++i) {
      SceneObject& b = world().createObject("Level" + std::to_string(i), &panel->transform());
      auto* button = b.addComponent<Button>();
      SceneObject& num = world().createObject("Num", &b.transform());
      num.addComponent<Text>()->setText(std::to_string(i));
      SceneObject& lock = world().createObject("Lock", &b.transform());
      lock.addComponent<Image>();
      LevelClass entry;
      entry.levelBtn = button;
      entry.levelText = num.getComponent<Text>();
      entry.levelLockIcon = lock.getComponent<Image>();
      // Entries go in by rising level number, so index i holds level i + 1, and buttons[i] is the
      // object of the same entry.
      lpm->_levelClass.push_back(std::move(entry));
      buttons.push_back(&b);
    }
  }
  /// One character per entry: 'O' open (clickable, number shown, no lock), 'L' locked (not
  /// clickable, number hidden, lock shown), '?' anything else.
  std::string states() const {
    std::string s;
    for (const LevelClass& e : lpm->_levelClass) {
      // All three widgets must agree. A clickable button whose lock is still shown is neither open
      // nor locked and gives '?', so a half-updated entry can't pass for either state.
      const bool open = e.levelBtn->interactable() && e.levelText->object().activeSelf() &&
                        !e.levelLockIcon->object().activeSelf();
      const bool locked = !e.levelBtn->interactable() && !e.levelText->object().activeSelf() &&
                          e.levelLockIcon->object().activeSelf();
      s += open ? 'O' : locked ? 'L' : '?';
    }
    return s;
  }
  void show() {
    // The store is read when the panel becomes active, so it is hidden first. This makes the next
    // line a real change even if the panel was already shown.
    panel->setActive(false);
    panel->setActive(true);
  }
};

TEST_F(LevelSelectTest, AFreshInstallOpensOnlyLevelOneWhenThePanelIsFirstShown) {
  build(3);
  EXPECT_TRUE(LevelManager::levelisLocked(world(), 1));  // nothing unlocked before the first showing
  panel->setActive(true);
  // The first showing writes the unlock of level 1 to the store, rather than just drawing the
  // entry as open.
  EXPECT_FALSE(LevelManager::levelisLocked(world(), 1));
  EXPECT_EQ(states(), "OLL");
}

TEST_F(LevelSelectTest, EveryShowingRereadsTheStoreAndNeedsNoOrder) {
  build(4);
  show();
  EXPECT_EQ(states(), "OLLL");
  LevelManager::UnLockLevel(world(), 3);  // a completion unlocked level 3, level 2 still locked
  EXPECT_EQ(states(), "OLLL");            // not before the next showing
  show();
  // Level 2 has no stored value and stays locked while level 3 opens: each entry is judged by its
  // own key, not by the level before it.
  EXPECT_EQ(states(), "OLOL");
  world().store().setString("Level_4", "locked");  // any text but "Locked" opens
  show();
  EXPECT_EQ(states(), "OLOO");
}

TEST_F(LevelSelectTest, LevelWorkNamesTheEntriesAndFindsTheirTextAndIcon) {
  build(3);
  // Wipes what the command must restore. levelBtn is kept, because the search for text and icon
  // starts from the button.
  for (LevelClass& e : lpm->_levelClass) {
    e.levelName.clear();
    e.levelText = nullptr;
    e.levelLockIcon = nullptr;
  }
  // Entry 1 as built; entry 2's number text is inactive (still found); entry 3's lock icon is
  // inactive (not found) and its button carries an image of its own (found first).
  buttons[1]->transform().find("Num")->object().setActive(false);
  buttons[2]->transform().find("Lock")->object().setActive(false);
  // Two images now compete for entry 3: this one on the button itself and the one on its inactive
  // Lock child.
  auto* ownImage = buttons[2]->addComponent<Image>();
  // Fetches the command by its registered name and runs it on the component, so the test also
  // covers the registration.
  const CommandInfo* cmd = lpm->kind().findCommand("ResetList");
  ASSERT_NE(cmd, nullptr);
  cmd->run(*lpm);
  // Names count from 1 while the list counts from 0: index 0 becomes 第1关.
  const char* names[] = {"第1关", "第2关", "第3关"};
  for (size_t i = 0; i < 3; ++i) {
    const LevelClass& e = lpm->_levelClass[i];
    EXPECT_EQ(e.levelName, names[i]);
    // Transform find also reaches inactive children, which entry 2 needs here because its Num was
    // switched off above.
    EXPECT_EQ(e.levelText.get(), buttons[i]->transform().find("Num")->object().getComponent<Text>()) << i;
  }
  EXPECT_EQ(lpm->_levelClass[0].levelLockIcon.get(), buttons[0]->transform().find("Lock")->object().getComponent<Image>());
  EXPECT_EQ(lpm->_levelClass[1].levelLockIcon.get(), buttons[1]->transform().find("Lock")->object().getComponent<Image>());
  EXPECT_EQ(lpm->_levelClass[2].levelLockIcon.get(), ownImage);
}

struct FrontButtonsTest : LevelTest {
  /// Five scenes (home, three levels, tutorial); home has the front buttons and a level select.
  void scenes() {
    // Each button passes its level number as the onClick argument. Select starts inactive, and
    // there are entries for levels 1 and 2 but none for level 3.
    const std::string home = R"([
      {"name": "Front", "components": [{"kind": "EnterTutorialLevel", "fields": {"SelectLevelPanel": "Select"}}]},
      {"name": "Select", "active": false, "rect": {}, "components": [{"kind": "LevelPanelManager", "fields": {
        "_levelClass": [{"levelName": "第1关", "levelBtn": "Select/L1", "levelText": "Select/L1/Num", "levelLockIcon": "Select/L1/Lock"},
                        {"levelName": "第2关", "levelBtn": "Select/L2", "levelText": "Select/L2/Num", "levelLockIcon": "Select/L2/Lock"}]}}],
       "children": [
        {"name": "L1", "components": [{"kind": "Button", "fields": {"onClick": [{"target": "Select", "kind": "LevelPanelManager", "method": "EnterLevel", "arg": 1}]}}],
         "children": [{"name": "Num", "components": [{"kind": "Text"}]}, {"name": "Lock", "components": [{"kind": "Image"}]}]},
        {"name": "L2", "components": [{"kind": "Button", "fields": {"onClick": [{"target": "Select", "kind": "LevelPanelManager", "method": "EnterLevel", "arg": 2}]}}],
         "children": [{"name": "Num", "components": [{"kind": "Text"}]}, {"name": "Lock", "components": [{"kind": "Image"}]}]}]}])";
    // The position in this list is the build index. Home must stay at 0 so that level n sits at
    // index n, which puts Tutorial at 4.
    makeWorldWithScenes({{"Home", home}, {"Level1", "[]"}, {"Level2", "[]"}, {"Level3", "[]"}, {"Tutorial", "[]"}});
    ASSERT_TRUE(world().loadScene(0));
    steps(1);
  }
  EnterTutorialLevel& front() { return *world().find("Front")->getComponent<EnterTutorialLevel>(); }
  // World find skips inactive objects, so this needs StartGame() first; before that the lookup
  // yields null and must not be dereferenced.
  Button& levelButton(int n) { return *world().find("Select/L" + std::to_string(n))->getComponent<Button>(); }
};

TEST_F(FrontButtonsTest, StartGameAsksForTheAdvertisementThenShowsTheLevelSelectEveryTime) {
  scenes();
  EXPECT_EQ(world().find("Select"), nullptr);
  // Starts as true so that the check below fails if the host is never called.
  bool panelShownAtCall = true;
  host->onCall([&](const RecordingHost::Call&) { panelShownAtCall = world().find("Select") != nullptr; });
  front().StartGame();
  EXPECT_FALSE(panelShownAtCall);
  EXPECT_NE(world().find("Select"), nullptr);
  front().StartGame();
  EXPECT_EQ(host->methodsCalled(), (std::vector<std::string>{"ShowADOnStart", "ShowADOnStart"}));
}

TEST_F(FrontButtonsTest, ClickingAnOpenLevelStoresItAndLoadsItsBuildIndex) {
  scenes();
  front().StartGame();
  // Level 2 was never unlocked. The step after the click gives a wrongly requested load time to
  // happen before the scene is checked.
  levelButton(2).click();  // locked: not interactable, nothing happens
  steps(1);
  EXPECT_EQ(world().activeScene().name, "Home");
  EXPECT_FALSE(world().store().hasKey("EnteredLevel"));
  // Level 1 is open because showing the panel unlocked it. The number is stored during the click,
  // the scene changes one step later.
  levelButton(1).click();
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 1);
  steps(1);
  EXPECT_EQ(world().activeScene().buildIndex, 1);
}

TEST_F(FrontButtonsTest, EnterLevelLoadsTheStoredNumberAndRefusesAMissingScene) {
  scenes();
  front().StartGame();
  auto* lpm = world().find("Select")->getComponent<LevelPanelManager>();
  // Level 3 is locked and has no entry in this panel, yet it loads: the lock is enforced by the
  // button, not by this handler.
  lpm->EnterLevel(3);  // the handler itself loads whatever it is given
  EXPECT_EQ(world().store().getInt("EnteredLevel", -1), 3);
  steps(1);
  EXPECT_EQ(world().activeScene().buildIndex, 3);

  ASSERT_TRUE(world().loadScene(0));
  steps(1);
  front().StartGame();
  // Home was loaded anew, so the manager has to be looked up again; the earlier pointer belonged
  // to the scene that was left.
  lpm = world().find("Select")->getComponent<LevelPanelManager>();
  lpm->EnterLevel(9);
  EXPECT_TRUE(log().contains("Cannot load scene: no scene at build index 9 (the build list has 5 scenes); staying in \"Home\""));
  steps(1);
  EXPECT_EQ(world().activeScene().name, "Home");
  // Valid indices are 0 to 4, so 9 is refused and the 3 stored by the earlier call survives.
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 3);
}

TEST_F(FrontButtonsTest, TheTutorialButtonLoadsIndexFourAndKeepsTheEnteredLevel) {
  scenes();
  // 0 differs from the default of 1, so the last check can tell a kept value from a missing one.
  LevelManager::setEnteredLevel(world(), 0);  // back from a level through home
  front().StartTutorial();
  steps(1);
  EXPECT_EQ(world().activeScene().buildIndex, 4);
  EXPECT_EQ(world().activeScene().name, "Tutorial");
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 0);
}

}  // namespace
}  // namespace jr::test
