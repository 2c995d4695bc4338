// The store under killed processes and damaged files: writes acknowledged before a SIGKILL are
// all there afterwards and the database passes SQLite's integrity check; a damaged file is moved
// aside with one line while the game plays on with a fresh store.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/store.h"
#include "flow/level_manager.h"
#include "reliability/reliability_world.h"
#include "settings/qv_bgm_manager.h"

namespace jr {
namespace {

namespace fs = std::filesystem;
using test::GameWorld;
using test::TempDir;

std::string integrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    result = std::string("cannot open: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

std::vector<std::string> asideFiles(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path().filename().string());
  }
  return out;
}

// The settings write number i of round r makes: a new key of its own, and the shared keys the
// game overwrites all the time (an int, a float and a string), all derived from i.
void writeSetting(Store& store, int round, int i) {
  store.setInt("r" + std::to_string(round) + "_Level_" + std::to_string(i), i);
  store.setInt("EnteredLevel", i);
  store.setFloat("Volume", static_cast<float>(i) / 8.f);
  store.setString("Name", "玩家" + std::to_string(i));
}

// Child process: opens the store, writes settings for ever and reports each finished write
// (all four values) on `ack` as its number; the parent kills it at some moment.
[[noreturn]] void writeUntilKilled(const std::string& path, int round, int ack) {
  Log log;
  log.setSink([](std::string_view) {});
  auto* store = new Store(path, log);  // never closed: the process is killed
  for (int i = 0;; ++i) {
    writeSetting(*store, round, i);
    if (write(ack, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
  }
}

TEST(StoreCrashSafety, EveryAcknowledgedWriteSurvivesSigkillAtRandomMoments) {
  TempDir dir;
  const std::string path = (dir.path() / "prefs.db").string();
  constexpr int kRounds = 24;
  std::mt19937 random(20240613);
  std::map<int, int> acknowledged;  // round -> last acknowledged write (-1: none)
  int killedMidRun = 0;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      writeUntilKilled(path, round, fds[1]);
    }
    close(fds[1]);
    // Kill it from at once (the store may still be opening) to 60 ms into its writes.
    const int delayUs = std::uniform_int_distribution<int>(0, 60000)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round << ": the writer ended by itself";
    int last = -1, got = 0;
    while (read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) last = got;
    close(fds[0]);
    acknowledged[round] = last;
    if (last >= 0) ++killedMidRun;

    // Reopened after the kill: the file is whole and holds every acknowledged write.
    ASSERT_EQ(integrityCheck(path), "ok") << "round " << round << " (killed after " << delayUs << " us)";
    Log log;
    log.setCapture(true);
    log.setSink([](std::string_view) {});
    {
      Store store(path, log);
      for (const auto& [r, lastOfRound] : acknowledged) {
        for (int i = 0; i <= lastOfRound; ++i) {
          ASSERT_EQ(store.getInt("r" + std::to_string(r) + "_Level_" + std::to_string(i), -1), i)
              << "round " << r << ", write " << i << " of " << lastOfRound << " lost";
        }
      }
      if (last >= 0) {
        // Each write is four statements in this order, each kept on its own: an overwritten key
        // holds the last acknowledged write or the one cut by the kill, never an older one, and a
        // later key of the cut write is never ahead of an earlier one.
        const int entered = store.getInt("EnteredLevel", -1);
        const float volume = store.getFloat("Volume", -1.f);
        const std::string name = store.getString("Name");
        const int v = volume == static_cast<float>(last + 1) / 8.f ? last + 1 : last;
        const int n = name == "玩家" + std::to_string(last + 1) ? last + 1 : last;
        EXPECT_TRUE(entered == last || entered == last + 1) << "round " << round << ": " << entered << " after " << last;
        EXPECT_EQ(volume, static_cast<float>(v) / 8.f) << "round " << round;
        EXPECT_EQ(name, "玩家" + std::to_string(n)) << "round " << round;
        EXPECT_TRUE(n <= v && v <= entered) << "round " << round << ": the cut write's values are out of order";
      }
    }
    EXPECT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines().front();
    EXPECT_TRUE(asideFiles(dir.path()).empty()) << "round " << round << ": an undamaged store was moved aside";
  }
  EXPECT_GE(killedMidRun, kRounds / 2) << "too few kills landed while writes were going on";
}

void writeGarbage(const std::string& path) {
  std::mt19937 random(7);
  std::string bytes(16384, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Where the damage comes from: a file damaged before the game starts, or overwritten while the
// game runs with it open.
struct DamageCase {
  const char* label;
  bool whileRunning;
};

class DamagedStoreThroughTheGame : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreThroughTheGame, IsMovedAsideSaidSoAndTheGamePlaysOnWithAFreshStore) {
  TempDir dir;
  const std::string path = (dir.path() / "prefs.db").string();
  std::string damaged;
  if (!GetParam().whileRunning) {
    writeGarbage(path);
    std::ifstream in(path, std::ios::binary);
    damaged.assign(std::istreambuf_iterator<char>(in), {});
  }
  WorldConfig config = test::TestWorld::defaultConfig();
  config.storePath = path;
  {
    GameWorld game(config);
    Log& log = game->log();
    dir.write("scenes/menu.json",
              R"({"objects": [{"name": "QV_BgmManager", "components": [{"kind": "AudioSource"}, {"kind": "QV_BgmManager"}]}]})");
    ASSERT_TRUE(game->loadSceneFile(dir.path() / "scenes/menu.json"));
    game->runFrames(5, 0.02f);
    if (GetParam().whileRunning) {
      LevelManager::UnLockLevel(*game, 2);
      {
        // Another process (a backup tool, a broken disk) overwrites the files under the game.
        for (const char* companion : {"-wal", "-shm"}) {
          if (fs::exists(path + companion)) writeGarbage(path + companion);
        }
        writeGarbage(path);
        std::ifstream in(path, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
      }
    }
    // The game plays on: the player unlocks a level, turns the music off, enters a level.
    LevelManager::UnLockLevel(*game, 3);
    game->hostMessages().post("QV_BgmManager", "BGM_Stop", "");
    game->runFrames(5, 0.02f);
    LevelManager::setEnteredLevel(*game, 3);
    game->runFrames(5, 0.02f);

    int movedLines = 0;
    for (const std::string& line : log.lines()) {
      if (line.rfind("store: \"" + path + "\" is damaged (", 0) == 0 &&
          line.find("moved it aside to") != std::string::npos && line.find("opened an empty store") != std::string::npos) {
        ++movedLines;
      }
    }
    EXPECT_EQ(movedLines, 1) << "the move aside is said exactly once";
    EXPECT_FALSE(LevelManager::levelisLocked(*game, 3));
    EXPECT_EQ(game->store().getInt(QV_BgmManager::BGM_TYPE, 1), 0);
    EXPECT_EQ(LevelManager::EnteredLevel(*game), 3);
  }
  // The damaged bytes are kept aside, untouched; the fresh store holds what was played since.
  const auto aside = asideFiles(dir.path());
  ASSERT_GE(aside.size(), 1u);
  bool keptBytes = false;
  for (const auto& name : aside) {
    std::ifstream in(dir.path() / name, std::ios::binary);
    keptBytes = keptBytes || std::string(std::istreambuf_iterator<char>(in), {}) == damaged;
  }
  EXPECT_TRUE(keptBytes) << "the aside copy lost the damaged bytes";
  EXPECT_EQ(integrityCheck(path), "ok");
  Log log;
  log.setSink([](std::string_view) {});
  Store reopened(path, log);
  EXPECT_EQ(reopened.getString(LevelManager::levelKey(3)), LevelManager::UnLocked);
  EXPECT_EQ(reopened.getInt("EnteredLevel", 1), 3);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreThroughTheGame,
                         ::testing::Values(DamageCase{"BeforeStart", false}, DamageCase{"WhileRunning", true}),
                         [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace jr
