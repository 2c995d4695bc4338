// The progress store: every value lives in the persistent store, read with its default each time.

#include <gtest/gtest.h>

#include "flow/level_manager.h"
#include "level/level_fixture.h"

namespace jr::test {
namespace {

using ProgressStoreTest = LevelTest;

TEST_F(ProgressStoreTest, AFreshInstallReadsLevelOneNoTutorialAndEveryLevelLocked) {
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 1);
  EXPECT_FALSE(LevelManager::HasPassedTutorial(world()));
  // Levels are not range-checked: 0, -1 and 12 have no key either and get the same "Locked"
  // default.
  for (int level : {0, 1, 2, 3, 12, -1}) EXPECT_TRUE(LevelManager::levelisLocked(world(), level)) << level;
  EXPECT_FALSE(world().store().hasKey("EnteredLevel"));  // reading writes nothing
}

TEST_F(ProgressStoreTest, UnlockingWritesTheExactKeyAndValue) {
  LevelManager::UnLockLevel(world(), 3);
  // The fallback "absent" is a text the game doesn't write, so a missing key can't be mistaken for
  // a stored value.
  EXPECT_EQ(world().store().getString("Level_3", "absent"), "UnLocked");
  EXPECT_FALSE(LevelManager::levelisLocked(world(), 3));
  EXPECT_TRUE(LevelManager::levelisLocked(world(), 4));
  LevelManager::UnLockLevel(world(), 3);  // again: the same value
  EXPECT_EQ(world().store().getString("Level_3", "absent"), "UnLocked");
  LevelManager::UnLockLevel(world(), 12);
  EXPECT_TRUE(world().store().hasKey("Level_12"));
  EXPECT_EQ(LevelManager::levelKey(7), "Level_7");
  // The number is appended in plain decimal with its sign and no padding, so level -2 gets a key
  // of its own.
  EXPECT_EQ(LevelManager::levelKey(-2), "Level_-2");
}

TEST_F(ProgressStoreTest, OnlyTheExactTextLockedLocks) {
  struct Case {
    const char* stored;
    bool locked;
  };
  const Case cases[] = {{"Locked", true}, {"UnLocked", false}, {"locked", false}, {"LOCKED", false},
                        {"", false},      {"Locked ", false},  {"open", false}};
  // The same key is overwritten for each case. Letter case and trailing spaces count, so "Locked "
  // with a space opens the level.
  for (const Case& c : cases) {
    world().store().setString("Level_5", c.stored);
    EXPECT_EQ(LevelManager::levelisLocked(world(), 5), c.locked) << '"' << c.stored << '"';
  }
  // The integer replaces the text under the same key. Reading it as text falls back to the
  // default, so the level is locked again.
  world().store().setInt("Level_5", 1);  // another kind: the store answers the default "Locked"
  EXPECT_TRUE(LevelManager::levelisLocked(world(), 5));
}

TEST_F(ProgressStoreTest, TheTutorialCountsAsPassedOnlyForTheStoredOne) {
  LevelManager::setHasPassedTutorial(world(), true);
  // The fallback -9 is neither 0 nor 1, so this proves that a value was written.
  EXPECT_EQ(world().store().getInt("HasPassedTutorial", -9), 1);
  EXPECT_TRUE(LevelManager::HasPassedTutorial(world()));
  LevelManager::setHasPassedTutorial(world(), false);
  EXPECT_EQ(world().store().getInt("HasPassedTutorial", -9), 0);
  // The flag is compared with exactly 1. Other nonzero numbers such as 2 or -1 do not count as
  // passed.
  for (int stored : {0, 2, -1, 100}) {
    world().store().setInt("HasPassedTutorial", stored);
    EXPECT_FALSE(LevelManager::HasPassedTutorial(world())) << stored;
  }
  world().store().setInt("HasPassedTutorial", 1);
  EXPECT_TRUE(LevelManager::HasPassedTutorial(world()));
}

TEST_F(ProgressStoreTest, TheEnteredLevelIsStoredUnchanged) {
  // Nothing is clamped, so even -3 comes back as it was. The fallback 99 is not among the values
  // tried.
  for (int level : {0, -3, 2, 40}) {
    LevelManager::setEnteredLevel(world(), level);
    EXPECT_EQ(world().store().getInt("EnteredLevel", 99), level);
    EXPECT_EQ(LevelManager::EnteredLevel(world()), level);  // 0 reads 0, not the default 1
  }
}

TEST_F(ProgressStoreTest, ValuesOutliveTheWorldInTheStoreFile) {
  WorldConfig c = TestWorld::defaultConfig();
  // A store path inside the test's own directory lets two worlds share one file.
  c.storePath = (dir.path() / "prefs.db").string();
  makeWorld(c);
  LevelManager::setEnteredLevel(world(), 2);
  LevelManager::setHasPassedTutorial(world(), true);
  LevelManager::UnLockLevel(world(), 3);
  // Replaces the first world, so the values below can come only from the file. Each differs from
  // its default: level 2 instead of 1, passed instead of not passed, level 3 open.
  makeWorld(c);  // a new run of the game on the same file
  EXPECT_EQ(LevelManager::EnteredLevel(world()), 2);
  EXPECT_TRUE(LevelManager::HasPassedTutorial(world()));
  EXPECT_FALSE(LevelManager::levelisLocked(world(), 3));
  // Level 2 was not unlocked before the restart and still reads the default.
  EXPECT_TRUE(LevelManager::levelisLocked(world(), 2));
}

}  // namespace
}  // namespace jr::test
