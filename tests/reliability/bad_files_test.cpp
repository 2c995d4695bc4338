// Bad files under the running game: a full disk, things that are not regular files in the place of
// data files, a read-only data folder, several games starting at once, templates that hold
// themselves, scenes nested too deep, time scales beyond reason, NUL bytes. After each the game
// plays on with one clear line, the player's earlier progress is all still there, and no scene
// file changed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/store.h"
#include "flow/level_manager.h"
#include "reliability/reliability_files.h"
#include "reliability/reliability_world.h"
#include "support/small_disk.h"

namespace jr {
namespace {

namespace fs = std::filesystem;
using test::GameWorld;
using test::TempDir;

// Lines of `lines` that start with `prefix`.
int countStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// A case's label as a test name: its letters and digits.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* ch = info.param.label; *ch; ++ch) {
    if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
  }
  return name;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The game on a copy of the shipped assets with its store at `storePath`.
WorldConfig gameConfig(const fs::path& assets, const std::string& storePath) {
  WorldConfig c = test::TestWorld::defaultConfig();
  c.assetRoot = assets;
  c.storePath = storePath;
  return c;
}

// Plays the home scene and a level for a few seconds, unlocking level 3 on the way.
void playALittle(World& world) {
  ASSERT_TRUE(world.loadScene(0)) << joined(world.log().lines());
  world.runFor(1.0, 1.f / 60.f);
  ASSERT_TRUE(world.loadScene(1));
  world.runFor(2.0, 1.f / 60.f);
  EXPECT_EQ(world.activeScene().name, "Level1");
  LevelManager::UnLockLevel(world, 3);
  world.runFor(0.5, 1.f / 60.f);
  EXPECT_FALSE(LevelManager::levelisLocked(world, 3));
}

// ---------------------------------------------------------------------------------------------
// A full disk

TEST(FullDisk, AtStartTheGamePlaysFromTheFileAndWritesItsChangesOnceSpaceIsBack) {
  test::SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << disk.skipReason();
  TempDir dir;
  const fs::path assets = test::copyShippedAssets(dir.path());
  const auto scenes = test::filesUnder(assets / "scenes");
  const std::string store = (disk.path() / "prefs.db").string();
  test::writeEarlierProgress(store);
  disk.fill();
  std::vector<std::string> lines;
  {
    GameWorld game(gameConfig(assets, store));
    EXPECT_EQ(LevelManager::EnteredLevel(*game), 2) << "the earlier progress is read from the file";
    playALittle(*game);
    game->log().setCapture(true);
    disk.freeUp();  // space is back while the game runs; the changes go to the file at the end
    lines = game->log().lines();
  }
  EXPECT_EQ(countStarting(lines, "store: cannot use \"" + store + "\""), 1) << joined(lines);
  EXPECT_EQ(countStarting(lines, "store: "), 1) << joined(lines);
  EXPECT_EQ(test::missingEarlierProgress(store), "");
  Log log;
  Store reopened(store, log);
  EXPECT_EQ(reopened.getString("Level_3", "Locked"), "UnLocked") << "the change made while the disk was full";
  EXPECT_TRUE(test::filesUnder(assets / "scenes") == scenes) << "a scene file changed";
  for (const auto& e : fs::directory_iterator(disk.path())) {
    EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << "an intact store was moved aside";
  }
}

TEST(FullDisk, DuringPlayARunOfFailedWritesSaysOneLineAndTheCountWhenTheyReachTheFile) {
  test::SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << disk.skipReason();
  TempDir dir;
  const fs::path assets = test::copyShippedAssets(dir.path());
  const std::string store = (disk.path() / "prefs.db").string();
  test::writeEarlierProgress(store);
  std::vector<std::string> during;
  {
    GameWorld game(gameConfig(assets, store));
    ASSERT_TRUE(game->loadScene(0));
    game->runFor(0.5, 1.f / 60.f);
    disk.fill();
    // A game that writes its settings every frame for two seconds.
    for (int i = 0; i < 120; ++i) {
      for (int k = 0; k < 13; ++k) game->store().setInt("Setting_" + std::to_string(k), i);
      game->frame(1.f / 60.f);
    }
    during = game->log().lines();
    EXPECT_EQ(game->store().getInt("Setting_12", -1), 119);
    disk.freeUp();
    game->log().clearLines();
  }
  EXPECT_EQ(countStarting(during, "store: "), 1) << joined(during);
  EXPECT_EQ(test::missingEarlierProgress(store), "");
  Log log;
  Store reopened(store, log);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(reopened.getInt("Setting_" + std::to_string(k), -1), 119) << k;
}

// ---------------------------------------------------------------------------------------------
// Things in the place of data files

struct OddFile {
  const char* label;
  const char* relative;  // under the data folder ("data/") or the asset copy ("assets/")
  bool folder;           // a folder instead of a FIFO
  const char* line;      // the start of the one line the game writes about it
};

const OddFile kOddFiles[] = {
    {"a FIFO as the store", "data/prefs.db", false, "store: cannot use "},
    {"a FIFO as the store's journal", "data/prefs.db-journal", false, "store: cannot use "},
    {"a folder as the store's log", "data/prefs.db-wal", true, "store: cannot use "},
    {"a FIFO as a scene of the build list", "assets/scenes/level1.json", false, "Scene refused: scenes/level1.json: not a regular file (a FIFO)"},
    {"a FIFO as the template", "assets/templates/Locator.json", false, "Scene refused: scenes/level1.json: "},
    {"a FIFO as the button list", "assets/resources/btnManager.json", false, "Advertisement button list refused: "},
    {"a folder as the button list", "assets/resources/btnManager.json", true, "Advertisement button list refused: "},
};

class OddFileTest : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddFileTest, IsRefusedWithOneLineWithoutWaitingAndTheGamePlaysOn) {
  const OddFile& c = GetParam();
  TempDir dir;
  const fs::path assets = test::copyShippedAssets(dir.path());
  const std::string store = (dir.path() / "data" / "prefs.db").string();
  const bool storeItself = std::string(c.relative) == "data/prefs.db";
  if (!storeItself) test::writeEarlierProgress(store);
  const fs::path odd = dir.path() / c.relative;
  fs::create_directories(odd.parent_path());
  fs::remove(odd);
  if (c.folder) {
    fs::create_directories(odd / "inside");
  } else {
    ASSERT_EQ(mkfifo(odd.c_str(), 0644), 0);
  }
  const auto scenes = test::filesUnder(assets / "scenes");
  GameWorld game(gameConfig(assets, store));
  ASSERT_TRUE(game->loadScene(0)) << joined(game->log().lines());
  game->runFor(1.0, 1.f / 60.f);
  const bool levelIsOdd = std::string(c.relative).find("level1") != std::string::npos ||
                          std::string(c.relative).find("Locator") != std::string::npos;
  EXPECT_EQ(game->loadScene(1), !levelIsOdd);
  game->runFor(1.0, 1.f / 60.f);
  EXPECT_EQ(game->activeScene().name, levelIsOdd ? "Home" : "Level1");
  LevelManager::UnLockLevel(*game, 4);
  EXPECT_FALSE(LevelManager::levelisLocked(*game, 4));
  EXPECT_EQ(countStarting(game->log().lines(), c.line), 1) << joined(game->log().lines());
  if (!storeItself) {
    EXPECT_EQ(LevelManager::EnteredLevel(*game), 2);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(odd.c_str(), &st), 0);
  EXPECT_TRUE(c.folder ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode)) << "the odd file was replaced";
  fs::remove_all(odd);
  if (!storeItself) {
    EXPECT_EQ(test::missingEarlierProgress(store), "");
  }
  if (std::string(c.relative).find("scenes/") == std::string::npos) {
    EXPECT_TRUE(test::filesUnder(assets / "scenes") == scenes) << "a scene file changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OddFileTest, ::testing::ValuesIn(kOddFiles),
                         caseName<OddFile>);

// ---------------------------------------------------------------------------------------------
// A read-only data folder

// Child process: plays as an unprivileged user (root may write anything) on a data folder it may
// only read. Exits 0 when the game played on from the file's values with one line.
[[noreturn]] void playOnAReadOnlyFolder(const fs::path& assets, const fs::path& data) {
  if (geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) std::_Exit(3);
  }
  bool ok = true;
  std::vector<std::string> lines;
  {
    GameWorld game(gameConfig(assets, (data / "prefs.db").string()));
    ok = LevelManager::EnteredLevel(*game) == 2 && !LevelManager::levelisLocked(*game, 2) && game->loadScene(0);
    game->runFor(1.0, 1.f / 60.f);
    LevelManager::UnLockLevel(*game, 3);
    ok = ok && !LevelManager::levelisLocked(*game, 3) && game->store().waitingForTheFile();
    lines = game->log().lines();
  }
  for (const std::string& l : lines) std::fprintf(stderr, "%s\n", l.c_str());
  std::_Exit(ok && countStarting(lines, "store: ") == 1 ? 0 : 1);
}

TEST(ReadOnlyDataFolder, TheGamePlaysOnFromWhatItCanReadWithOneLine) {
  TempDir dir;
  const fs::path assets = test::copyShippedAssets(dir.path());
  const fs::path data = dir.path() / "data";
  test::writeEarlierProgress((data / "prefs.db").string());
  const auto before = test::filesUnder(data);
  if (geteuid() == 0) {
    // The assets and the folders above must stay readable for the user the child becomes.
    fs::permissions(dir.path(), fs::perms::all ^ fs::perms::group_write ^ fs::perms::others_write);
    for (const auto& e : fs::recursive_directory_iterator(data)) ASSERT_EQ(chown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
  }
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EXIT(playOnAReadOnlyFolder(assets, data), ::testing::ExitedWithCode(0),
              "store: cannot use \"[^\"]*prefs.db\" \\([^\n]*\\); every file is left as it is and play goes on in memory "
              "with the 4 values of the file");
  fs::permissions(data, fs::perms::owner_all);
  EXPECT_EQ(test::filesUnder(data), before) << "the read-only folder changed";
  EXPECT_EQ(test::missingEarlierProgress((data / "prefs.db").string()), "");
}

// ---------------------------------------------------------------------------------------------
// Several games starting at once on a fresh data folder

// Child process: waits for the start signal, opens the store, writes its own key and the shared
// ones, reads them back. Exits 0 when every call worked without a line.
[[noreturn]] void startWithTheOthers(const std::string& path, int start, int id) {
  char go = 0;
  if (read(start, &go, 1) < 0) std::_Exit(4);
  Log log;
  log.setCapture(true);
  log.setSink([](std::string_view) {});
  bool ok = true;
  {
    Store store(path, log);
    store.setInt("Game_" + std::to_string(id), id);
    store.setString("Level_1", "UnLocked");
    ok = store.getInt("Game_" + std::to_string(id), -1) == id && !store.waitingForTheFile();
  }
  for (const std::string& l : log.lines()) std::fprintf(stderr, "game %d: %s\n", id, l.c_str());
  std::_Exit(ok && log.lines().empty() ? 0 : 1);
}

TEST(SimultaneousFirstStarts, EveryGameOpensTheFreshStoreAndKeepsItsWrites) {
  constexpr int kGames = 8;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    const std::string path = (dir.path() / "fresh" / "prefs.db").string();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<pid_t> children;
    for (int id = 0; id < kGames; ++id) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(fds[1]);
        startWithTheOthers(path, fds[0], id);
      }
      children.push_back(child);
    }
    close(fds[0]);
    close(fds[1]);  // every child's read returns at once: they start together
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game could not use the fresh store";
    }
    Log log;
    Store store(path, log);
    for (int id = 0; id < kGames; ++id) EXPECT_EQ(store.getInt("Game_" + std::to_string(id), -1), id);
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes and templates that no loader may follow for ever

struct BadScene {
  const char* label;
  void (*spoil)(const fs::path& assets);  // changes the copy of the assets
  const char* line;                       // the start of the refusal line
};

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }

// A level whose root object holds its children `levels` deep.
std::string nestedLevel(int levels) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}

const BadScene kBadScenes[] = {
    {"a template that holds itself",
     [](const fs::path& a) {
       writeText(a / "templates/Locator.json",
                 R"({"name": "定位坐标", "components": [{"kind": "PlayerController", "fields": {"定位坐标": "Locator"}}]})");
     },
     "Scene refused: scenes/level1.json: "},
    {"a scene nested too deep", [](const fs::path& a) { writeText(a / "scenes/level1.json", nestedLevel(100)); },
     "Scene refused: scenes/level1.json: /objects/0"},
    {"a scene nested far too deep for any stack",
     [](const fs::path& a) { writeText(a / "scenes/level1.json", std::string(2'000'000, '[') + std::string(2'000'000, ']')); },
     "Scene refused: scenes/level1.json: line 1, column 257: arrays and objects nested deeper than 256 levels"},
    {"a NUL byte after the scene",
     [](const fs::path& a) {
       std::string text = test::readBytes(a / "scenes/level1.json");
       text += std::string(1, '\0') + "{\"objects\": []}";
       writeText(a / "scenes/level1.json", text);
     },
     "Scene refused: scenes/level1.json: line "},
};

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithOneLineAndTheCurrentSceneStays) {
  const BadScene& c = GetParam();
  TempDir dir;
  const fs::path assets = test::copyShippedAssets(dir.path());
  const std::string store = (dir.path() / "data" / "prefs.db").string();
  test::writeEarlierProgress(store);
  c.spoil(assets);
  const auto scenes = test::filesUnder(assets / "scenes");
  GameWorld game(gameConfig(assets, store));
  ASSERT_TRUE(game->loadScene(0));
  game->runFor(0.5, 1.f / 60.f);
  game->log().clearLines();
  EXPECT_FALSE(game->loadScene(1));
  game->runFor(0.5, 1.f / 60.f);
  EXPECT_EQ(game->activeScene().name, "Home");
  ASSERT_EQ(game->log().lines().size(), 1u) << joined(game->log().lines());
  const std::string& line = game->log().lines()[0];
  EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
  EXPECT_NE(line.find("; staying in \"Home\""), std::string::npos) << line;
  if (std::string(c.label).find("template") != std::string::npos) {
    EXPECT_NE(line.find("the template holds itself (Locator -> Locator)"), std::string::npos) << line;
  }
  EXPECT_TRUE(game->loadScene(5));  // a scene without the template
  game->runFor(0.5, 1.f / 60.f);
  EXPECT_EQ(game->activeScene().name, "Viewer");
  EXPECT_EQ(test::missingEarlierProgress(store), "");
  EXPECT_TRUE(test::filesUnder(assets / "scenes") == scenes) << "a scene file changed";
}

INSTANTIATE_TEST_SUITE_P(Scenes, BadSceneTest, ::testing::ValuesIn(kBadScenes),
                         caseName<BadScene>);

// ---------------------------------------------------------------------------------------------
// Time scales beyond reason

TEST(TimeScales, FromASceneFieldOrFromCodeTheyAreBoundedAndEveryFrameEnds) {
  TempDir dir;
  const fs::path assets = test::copyShippedAssets(dir.path());
  const std::string store = (dir.path() / "data" / "prefs.db").string();
  test::writeEarlierProgress(store);
  // A designer's typo: the pause manager's recorded time scale, which "CallBack" restores.
  std::string home = test::readBytes(assets / "scenes/home.json");
  const std::string marker = "\"TipDelay\"";
  ASSERT_NE(home.find(marker), std::string::npos);
  home.replace(home.find(marker), marker.size(), "\"m_TimeScale\": 3e38, " + marker);
  writeText(assets / "scenes/home.json", home);

  GameWorld game(gameConfig(assets, store));
  ASSERT_TRUE(game->loadScene(0));
  game->runFor(0.5, 1.f / 60.f);
  game->log().clearLines();
  game->hostMessages().post("QV_PausePanelManager", "CallBack", "");
  game->runFor(1.0, 1.f / 60.f);  // before: the first frame at this scale ran steps without end
  EXPECT_EQ(game->time().timeScale(), Time::kMaxTimeScale);
  EXPECT_EQ(countStarting(game->log().lines(), "Time scale 3e+38 is out of range (0 to 100); using 100"), 1)
      << joined(game->log().lines());
  EXPECT_LE(countStarting(game->log().lines(), "Physics steps dropped"), 1);

  const float kInf = std::numeric_limits<float>::infinity();
  for (const float scale : {kInf, std::numeric_limits<float>::quiet_NaN(), 1e30f, -kInf}) {
    game->time().setTimeScale(scale);
    game->runFor(0.5, 1.f / 60.f);
    EXPECT_TRUE(std::isfinite(game->time().time()));
    EXPECT_GE(game->time().timeScale(), 0.f);
    EXPECT_LE(game->time().timeScale(), Time::kMaxTimeScale);
  }
  game->time().setTimeScale(1);
  ASSERT_TRUE(game->loadScene(1));
  game->runFor(1.0, 1.f / 60.f);
  EXPECT_EQ(game->activeScene().name, "Level1");
  EXPECT_EQ(test::missingEarlierProgress(store), "");
}

}  // namespace
}  // namespace jr
