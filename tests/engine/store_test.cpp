/*
 * Exercises the key-value store on real SQLite files: what is written must come back with its
 * kind, survive reopening and survive a killed process. Damaged files must be moved aside under a
 * time-stamped name while an empty store takes their place, and files that cannot be used must be
 * left alone while the store goes on in memory. Most tests write in an inner scope so that the
 * store closes, then open the same path again, and count log lines to prove that trouble is
 * reported once. Helpers make the damage, and child processes are used where a test needs a kill,
 * a resource limit or another user.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/log.h"

namespace jr {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A directory of its own for one test, removed afterwards.
class TempDir {
 public:
  // The name joins the process id, suite and test, so parallel runs do not share a directory.
  // Parameterised tests have a slash in their names, which is replaced to keep the path one level
  // deep. Leftovers of an earlier process with the same id are removed first.
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = fs::temp_directory_path() / ("jr-store-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error code overload does not throw, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string readBytes(const fs::path& file) {
  // A file that cannot be opened gives an empty string, so callers check existence separately
  // where it matters.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites `count` bytes at `offset` in place (the file keeps its inode, as when a disk goes bad).
void overwriteInPlace(const fs::path& file, std::size_t offset, const std::string& bytes) {
  // "r+b" neither truncates nor replaces the file, so a connection that already has it open sees
  // the new bytes. "wb" would empty it first.
  std::FILE* f = std::fopen(file.c_str(), "r+b");
  ASSERT_NE(f, nullptr) << file;
  std::fseek(f, static_cast<long>(offset), SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  // fflush hands the bytes to the system and fsync pushes them on to the disk.
  fsync(fileno(f));
  std::fclose(f);
}

// Runs `sql` on the database file `path` directly, as another program would.
void execSql(const std::string& path, const char* sql) {
  // sqlite3_open may hand out a connection even on failure; on success it is closed below, after
  // the error text is freed. sqlite3_free accepts null.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string garbage(std::size_t n, unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so one seed gives the same bytes on
  // every run and a failure can be repeated.
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xff);
  return out;
}

// Files in `dir` whose name starts with "<base>.damaged-" (the companions included).
std::set<std::string> asideFiles(const fs::path& dir, const std::string& base) {
  // A set, so that names already known can be erased and the rest counted.
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(base + ".damaged-", 0) == 0) out.insert(name);
  }
  return out;
}

// The one main aside file (no -wal/-shm/-journal suffix) among `files`.
std::string mainAside(const std::set<std::string>& files) {
  // Returns "" when there is no main copy, which isAsideName then rejects in the caller.
  std::string found;
  for (const std::string& name : files) {
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
    if (!companion) {
      EXPECT_TRUE(found.empty()) << "more than one aside copy: " << found << ", " << name;
      found = name;
    }
  }
  return found;
}

// Accepts the base name, ".damaged-", eight digits, a dash and six digits, optionally followed by
// a dash and a number of at least one digit. The stamp is thus 15 characters with the dash at
// index 8; a trailing dash without digits is refused.
bool isAsideName(const std::string& name, const std::string& base) {
  const std::string prefix = base + ".damaged-";
  if (name.rfind(prefix, 0) != 0) return false;
  const std::string stamp = name.substr(prefix.size());
  if (stamp.size() < 15 || stamp[8] != '-') return false;
  for (std::size_t i = 0; i < 15; ++i) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // have.
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
  }
  if (stamp.size() == 15) return true;
  if (stamp[15] != '-' || stamp.size() == 16) return false;
  for (std::size_t i = 16; i < stamp.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
  }
  return true;
}

std::string stampAt(std::time_t t) {
  // Uses local time in the layout that isAsideName checks. The 15 characters and the final NUL fit
  // easily into the buffer.
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local));
}

// A case label as a test name: its letters and digits.
std::string testName(const char* label) {
  // GoogleTest allows no spaces or punctuation in parameterised test names, and the names must be
  // unique within a suite. "the log is a FIFO" becomes "thelogisaFIFO", so labels must differ in
  // more than spacing.
  std::string name;
  for (const char* c = label; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

using Value = std::variant<int, float, std::string>;

// One key with two values of different kinds, written one after the other.
struct RoundTrip {
  const char* label;
  std::string key;
  Value before;  // written first, of another kind: the case's value must replace it
  Value value;
};

std::vector<RoundTrip> roundTrips() {
  const float inf = std::numeric_limits<float>::infinity();
  // Picks values at the edges of each kind: the limits of int, floats that break under a decimal
  // round trip or a plain comparison, and strings with NUL bytes, quotes or 200000 characters.
  // Texts with a NUL need the s suffix to keep their full length. Keys get the same treatment,
  // including an empty one.
  return {
      {"int zero", "EnteredLevel", Value{"Locked"s}, Value{0}},
      {"int negative", "HasPassedTutorial", Value{1.5f}, Value{-1}},
      {"int min", "min", Value{"x"s}, Value{std::numeric_limits<int>::min()}},
      {"int max", "max", Value{2.f}, Value{std::numeric_limits<int>::max()}},
      {"int under a Chinese key", "音效_Slider", Value{"3"s}, Value{3}},
      {"float fraction", "f", Value{7}, Value{0.1f}},
      {"float negative zero", "negzero", Value{"0"s}, Value{-0.0f}},
      {"float infinity", "inf", Value{1}, Value{-inf}},
      {"float largest", "big", Value{1}, Value{std::numeric_limits<float>::max()}},
      {"float denormal", "tiny", Value{1}, Value{std::numeric_limits<float>::denorm_min()}},
      {"float NaN", "nan", Value{1}, Value{std::numeric_limits<float>::quiet_NaN()}},
      {"float under a Chinese key", "背景音乐_Slider", Value{5}, Value{0.75f}},
      {"string", "Level_12", Value{12}, Value{"UnLocked"s}},
      {"empty string", "Level_3", Value{1}, Value{""s}},
      {"Chinese string under a Chinese key", "名字", Value{1.f}, Value{"跑步 待机 跳跃"s}},
      {"string with NUL and newline", "bytes", Value{1}, Value{"a\0b\nc"s}},
      {"string that looks like SQL", "q'; DROP TABLE prefs; --", Value{1}, Value{"'); DELETE FROM prefs; --"s}},
      {"long string", "long", Value{1}, Value{std::string(200000, 'z')}},
      {"empty key", "", Value{1}, Value{"empty key"s}},
      {"key with NUL", "k\0ey"s, Value{"other"s}, Value{42}},
  };
}

void write(Store& store, const std::string& key, const Value& v) {
  // The variant holds one kind at a time, so exactly one of the three setters is called.
  if (const int* i = std::get_if<int>(&v)) store.setInt(key, *i);
  if (const float* f = std::get_if<float>(&v)) store.setFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&v)) store.setString(key, *s);
}

// Defaults that differ from every value above, so an answer of the default is recognisable.
constexpr int kIntDef = -777;
// Exactly representable in binary, so comparing it with == is reliable.
constexpr float kFloatDef = -7.25f;
const std::string kStringDef = "default?";

// The value comes back through its own getter, and the two other getters give their defaults.
void expectStored(Store& store, const RoundTrip& c) {
  SCOPED_TRACE(c.label);
  EXPECT_TRUE(store.hasKey(c.key));
  // A getter of another kind must give its default, not a converted value: "3" stored as text does
  // not answer getInt, and a stored 7 does not answer getFloat.
  if (const int* i = std::get_if<int>(&c.value)) {
    EXPECT_EQ(store.getInt(c.key, kIntDef), *i);
  } else {
    EXPECT_EQ(store.getInt(c.key, kIntDef), kIntDef);
  }
  if (const float* f = std::get_if<float>(&c.value)) {
    const float got = store.getFloat(c.key, kFloatDef);
    // NaN is unequal to itself, so it is checked by kind; its exact bits may change.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got)) << got;
    } else {
      // Compares bits because -0.0f == 0.0f is true: a lost sign would otherwise go unnoticed.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f)) << got << " vs " << *f;
    }
  } else {
    EXPECT_EQ(store.getFloat(c.key, kFloatDef), kFloatDef);
  }
  if (const std::string* s = std::get_if<std::string>(&c.value)) {
    EXPECT_EQ(store.getString(c.key, kStringDef), *s);
  } else {
    EXPECT_EQ(store.getString(c.key, kStringDef), kStringDef);
  }
}

// Writes all the cases before checking the first, so keys that got mixed up would show. The same
// checks then run on a second store that has nothing but the file.
TEST(StoreTest, EveryKindRoundTripsReplacesOtherKindsAndPersists) {
  TempDir dir;
  Log log;
  log.setCapture(true);
  const std::string path = dir.file("store.db");
  const auto cases = roundTrips();
  {
    Store store(path, log);
    for (const RoundTrip& c : cases) {
      write(store, c.key, c.before);
      write(store, c.key, c.value);
    }
    for (const RoundTrip& c : cases) expectStored(store, c);
  }
  Store reopened(path, log);
  for (const RoundTrip& c : cases) expectStored(reopened, c);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Checks each case right after writing it, with the same expectations as the file store.
TEST(StoreTest, InMemoryStoreKeepsEveryKind) {
  Log log;
  auto store = Store::inMemory(log);
  EXPECT_EQ(store->path(), ":memory:");
  for (const RoundTrip& c : roundTrips()) {
    write(*store, c.key, c.before);
    write(*store, c.key, c.value);
    expectStored(*store, c);
  }
}

TEST(StoreTest, AbsentKeysAnswerTheCallersDefault) {
  Log log;
  auto store = Store::inMemory(log);
  store->setInt("Level_1", 1);  // a neighbour that must not answer for the keys below
  // Near misses of "Level_1": a prefix, a longer key, another case and a trailing space. Keys must
  // match in full and exactly.
  for (const std::string& key : {"Level_"s, "Level_10"s, "level_1"s, "Level_1 "s, "音效"s}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->hasKey(key));
    EXPECT_EQ(store->getInt(key, 6), 6);
    EXPECT_EQ(store->getFloat(key, 2.5f), 2.5f);
    EXPECT_EQ(store->getString(key, "Locked"), "Locked");
  }
}

// Opens the file three times: the first removes one key, the second finds it still gone and then
// clears the store, the third confirms that the clearing and the write after it were both kept.
TEST(StoreTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllEmptiesTheStore) {
  TempDir dir;
  Log log;
  log.setCapture(true);
  const std::string path = dir.file("store.db");
  {
    Store store(path, log);
    store.setInt("BGM_TYPE", 0);
    store.setFloat("音效_Slider", 0.5f);
    store.setString("Level_2", "UnLocked");
    store.deleteKey("音效_Slider");
    // Deleting an absent key does nothing and logs nothing, as the empty log at the end shows.
    store.deleteKey("never written");
    EXPECT_FALSE(store.hasKey("音效_Slider"));
    EXPECT_EQ(store.getFloat("音效_Slider", 9.f), 9.f);
    EXPECT_EQ(store.getInt("BGM_TYPE", 1), 0);
    EXPECT_EQ(store.getString("Level_2", "Locked"), "UnLocked");
  }
  {
    Store store(path, log);
    EXPECT_FALSE(store.hasKey("音效_Slider"));
    EXPECT_TRUE(store.hasKey("BGM_TYPE"));
    store.deleteAll();
    for (const char* key : {"BGM_TYPE", "Level_2"}) EXPECT_FALSE(store.hasKey(key)) << key;
    // Written after deleteAll, so the store must stay usable and the deletion must not swallow
    // later writes.
    store.setInt("BGM_VOLUME_TYPE", 4);
  }
  Store store(path, log);
  EXPECT_FALSE(store.hasKey("BGM_TYPE"));
  EXPECT_FALSE(store.hasKey("Level_2"));
  EXPECT_EQ(store.getInt("BGM_VOLUME_TYPE", 6), 4);
  EXPECT_TRUE(log.lines().empty());
}

TEST(StoreTest, OpeningCreatesMissingDirectories) {
  TempDir dir;
  Log log;
  // Three missing levels, one with a non-ASCII name, are created by opening the store.
  const fs::path path = dir.path() / "a" / "数据" / "c" / "store.db";
  {
    Store store(path.string(), log);
    EXPECT_EQ(store.path(), path.string());
    store.setString("Level_1", "UnLocked");
  }
  EXPECT_TRUE(fs::is_regular_file(path));
  Store store(path.string(), log);
  EXPECT_EQ(store.getString("Level_1", "Locked"), "UnLocked");
}

// SIGKILL cannot be caught, so no destructor runs and nothing is flushed at exit. The values are
// found again only if each setter had committed before it returned.
TEST(StoreTest, AWriteThatReturnedSurvivesAKilledProcess) {
  TempDir dir;
  const std::string path = dir.file("store.db");
  // The statement runs in a child process, and the parent opens the file afterwards. The empty
  // pattern accepts whatever the child prints.
  EXPECT_EXIT(
      {
        Log log;
        Store store(path, log);
        store.setInt("EnteredLevel", 5);
        store.setString("Level_6", "UnLocked");
        store.setFloat("f", 0.25f);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  Log log;
  Store store(path, log);
  EXPECT_EQ(store.getInt("EnteredLevel", 1), 5);
  EXPECT_EQ(store.getString("Level_6", "Locked"), "UnLocked");
  EXPECT_EQ(store.getFloat("f"), 0.25f);
}

// A store file with some content, closed cleanly (everything checkpointed into the main file).
void makeStoreFile(const std::string& path) {
  Log log;
  Store store(path, log);
  // 300 values of 100 bytes come to over 30000 bytes, so the file reaches well past the 16384
  // bytes that the damage cases overwrite.
  for (int i = 0; i < 300; ++i) store.setString("Level_" + std::to_string(i), std::string(100, 'a' + i % 26));
}

// Writes a few values in a child process that ends without closing the store, so that they are
// still in the write-ahead log and not yet in the main file.
void leaveWritesInTheLog(const std::string& path) {
  // A child is needed because closing the last connection in the usual way would move the log into
  // the main file and remove it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log log;
    log.setSink([](std::string_view) {});
    auto* store = new Store(path, log);  // never closed: the process ends first
    for (int i = 0; i < 5; ++i) store->setInt("EnteredLevel", i);
    // _exit skips destructors and exit handlers, so the log stays behind and the test framework
    // inherited from the parent does no clean-up in the child.
    _exit(0);
  }
  int status = 0;
  // Waits for the child before going on, so the files are complete and its connection is gone when
  // the damage is done.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// One way to spoil a store, together with the part of the error that tells how the damage was
// noticed.
struct Damage {
  const char* label;
  // Damages the store at `path` (which may not exist yet).
  void (*apply)(const std::string& path);
  const char* errorPart;  // text of the SQLite error expected in the log line
};

// The lambdas capture nothing, which lets them convert to plain function pointers. Each garbage
// call has its own seed, so no two files hold the same bytes.
const Damage kDamages[] = {
    {"a file of garbage bytes", [](const std::string& p) { writeBytes(p, garbage(16384, 1)); },
     "file is not a database"},
    {"pages of a valid store overwritten with garbage",
     [](const std::string& p) {
       makeStoreFile(p);
       // Leaves the first 4096 bytes intact, so the file still passes as a database and the damage
       // shows only when its pages are read: hence "malformed".
       overwriteInPlace(p, 4096, garbage(3 * 4096, 2));
     },
     "malformed"},
    {"a corrupt header",
     [](const std::string& p) {
       makeStoreFile(p);
       // An SQLite file starts with a 100-byte header. Without it the file is not recognised at
       // all, although the pages behind it are whole.
       overwriteInPlace(p, 0, garbage(100, 3));
     },
     "file is not a database"},
    {"garbage next to companion files",
     [](const std::string& p) {
       writeBytes(p, garbage(8192, 4));
       writeBytes(p + "-wal", garbage(5000, 5));
       writeBytes(p + "-shm", garbage(32768, 6));
       writeBytes(p + "-journal", garbage(600, 7));
     },
     "file is not a database"},
    {"pages overwritten under writes still in the log",
     [](const std::string& p) {
       makeStoreFile(p);
       leaveWritesInTheLog(p);
       // Proves that the case is the one intended: writes are waiting in the log while the main
       // file goes bad.
       ASSERT_GT(fs::file_size(p + "-wal"), 0u);
       overwriteInPlace(p, 4096, garbage(3 * 4096, 8));
     },
     "malformed"},
    {"a database whose prefs table has other columns",
     [](const std::string& p) {
       // A perfectly valid database, but with other columns than the store needs; it is moved
       // aside like a broken one.
       execSql(p, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00');");
     },
     "instead of (key, kind, value)"},
};

class StoreDamageTest : public ::testing::TestWithParam<Damage> {};

// Opens a store on each kind of damage and follows the files: the old ones must turn up under the
// new name with their bytes, the new one must be empty and usable, and the log must hold one line
// naming both paths and the cause.
TEST_P(StoreDamageTest, DamagedFileIsMovedAsideWithOneLogLineAndAnEmptyStoreOpens) {
  const Damage& damage = GetParam();
  TempDir dir;
  const std::string path = dir.file("store.db");
  damage.apply(path);
  // Taken before the store opens, as opening moves the files. Suffixes that do not exist are left
  // out, so the size of the map is the number of files expected aside.
  std::map<std::string, std::string> before;  // suffix -> bytes
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (fs::exists(path + suffix)) before[suffix] = readBytes(path + suffix);
  }

  Log log;
  log.setCapture(true);
  {
    Store store(path, log);
    EXPECT_FALSE(store.hasKey("Level_1"));
    EXPECT_EQ(store.getString("Level_1", "Locked"), "Locked");
    // Written to the fresh store and read back after reopening, to show that the replacement is a
    // real file and not just memory.
    store.setString("Level_1", "UnLocked");
  }

  const std::set<std::string> aside = asideFiles(dir.path(), "store.db");
  const std::string asideName = mainAside(aside);
  ASSERT_TRUE(isAsideName(asideName, "store.db")) << asideName;
  // Every file of the damaged store moved along and nothing else appeared; the database and its
  // logs hold their bytes unchanged (the -shm index is rebuilt by any reader and holds no data).
  EXPECT_EQ(aside.size(), before.size());
  for (const auto& [suffix, bytes] : before) {
    // Companions keep their suffix behind the new name, so the aside copy can still be opened as a
    // database with its log.
    const fs::path moved = dir.path() / (asideName + suffix);
    ASSERT_TRUE(fs::exists(moved)) << moved;
    if (std::string(suffix) != "-shm") {
      EXPECT_TRUE(readBytes(moved) == bytes) << moved << " does not hold the original bytes";
    }
  }

  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0];
  EXPECT_NE(line.find("\"" + path + "\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"" + (dir.path() / asideName).string() + "\""), std::string::npos) << line;
  EXPECT_NE(line.find(damage.errorPart), std::string::npos) << line;

  // The fresh store keeps what was written; reopening it is quiet.
  Store reopened(path, log);
  EXPECT_EQ(reopened.getString("Level_1", "Locked"), "UnLocked");
  EXPECT_EQ(log.lines().size(), 1u);
}

// Turns each label into a test name, so a failure names the damage and not just an index.
INSTANTIATE_TEST_SUITE_P(Damages, StoreDamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& p) { return testName(p.param.label); });

TEST(StoreTest, MovingAsideNeverOverwritesAnEarlierAsideCopy) {
  TempDir dir;
  const std::string path = dir.file("store.db");
  // Earlier copies under every name the next seconds could produce, with and without "-1".
  std::map<std::string, std::string> earlier;
  const std::time_t now = std::time(nullptr);
  // Covers 7 seconds with two names each, because the clock may move on between here and the
  // opening of the store. Whatever second it uses, the plain name and "-1" are both taken, so the
  // copy must end in "-2".
  for (std::time_t t = now - 1; t <= now + 5; ++t) {
    for (const std::string& extra : {""s, "-1"s}) {
      const std::string name = "store.db.damaged-" + stampAt(t) + extra;
      earlier[name] = "earlier copy " + name;
      writeBytes(dir.path() / name, earlier[name]);
    }
  }
  const std::string damaged = garbage(4096, 9);
  writeBytes(path, damaged);

  Log log;
  log.setCapture(true);
  Store store(path, log);

  std::set<std::string> added = asideFiles(dir.path(), "store.db");
  for (const auto& [name, bytes] : earlier) {
    EXPECT_EQ(readBytes(dir.path() / name), bytes) << name << " was overwritten";
    // What is left after removing the earlier names is the new copy.
    added.erase(name);
  }
  ASSERT_EQ(added.size(), 1u);
  const std::string name = *added.begin();
  EXPECT_TRUE(isAsideName(name, "store.db")) << name;
  EXPECT_TRUE(name.ends_with("-2")) << name;
  EXPECT_TRUE(readBytes(dir.path() / name) == damaged);
  EXPECT_EQ(log.lines().size(), 1u);
}

// What the first call after the file went bad under a running store does.
struct RunningDamage {
  // The call is the first to meet the damage and must already answer as an empty store would;
  // expectFresh runs later, on the same store and on a reopened one.
  const char* label;
  void (*call)(Store& store);
  void (*expectFresh)(Store& store);  // checks the answer of the fresh store afterwards
};

// Covers both kinds of read, hasKey, a write and a delete, since each must recover by itself. The
// write must not be lost in the change of files: the 0 it sets is found in the fresh store.
const RunningDamage kRunningDamages[] = {
    {"read gives the default",
     [](Store& s) { EXPECT_EQ(s.getInt("EnteredLevel", 1), 1); },
     [](Store& s) { EXPECT_FALSE(s.hasKey("EnteredLevel")); }},
    {"string read gives the default",
     [](Store& s) { EXPECT_EQ(s.getString("Level_7", "Locked"), "Locked"); },
     [](Store& s) { EXPECT_FALSE(s.hasKey("Level_7")); }},
    {"hasKey is false", [](Store& s) { EXPECT_FALSE(s.hasKey("Level_7")); },
     [](Store& s) { EXPECT_EQ(s.getInt("EnteredLevel", 1), 1); }},
    {"write is done on the fresh store", [](Store& s) { s.setInt("BGM_TYPE", 0); },
     [](Store& s) {
       EXPECT_EQ(s.getInt("BGM_TYPE", 1), 0);
       EXPECT_FALSE(s.hasKey("EnteredLevel"));
     }},
    {"delete leaves an empty store", [](Store& s) { s.deleteKey("Level_7"); },
     [](Store& s) { EXPECT_FALSE(s.hasKey("EnteredLevel")); }},
};

class StoreRunningDamageTest : public ::testing::TestWithParam<RunningDamage> {};

// Damages the files while the store has them open, so the trouble surfaces in an ordinary call and
// not at opening.
TEST_P(StoreRunningDamageTest, FileDamagedWhileOpenIsMovedAsideAndTheCallAnsweredFresh) {
  const RunningDamage& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("store.db");
  Log log;
  log.setCapture(true);
  {
    Store store(path, log);
    store.setInt("EnteredLevel", 7);
    store.setString("Level_7", "UnLocked");
    // The disk turns every file of the store into garbage under the open connection.
    std::map<std::string, std::string> damaged;
    // Raised before each use, giving the three files the seeds 21, 22 and 23.
    unsigned seed = 20;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path file = path + suffix;
      // The log and its index exist while the connection is open; without this check a missing one
      // would weaken the test silently.
      ASSERT_TRUE(fs::exists(file)) << file;
      damaged[suffix] = garbage(fs::file_size(file), ++seed);
      // Written over the same inode and at the same length. A replaced file would not reach the
      // open connection, which would go on reading the old one.
      overwriteInPlace(file, 0, damaged[suffix]);
    }

    c.call(store);

    ASSERT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log.lines().back());
    const std::string asideName = mainAside(asideFiles(dir.path(), "store.db"));
    ASSERT_TRUE(isAsideName(asideName, "store.db")) << asideName;
    EXPECT_NE(log.lines()[0].find("\"" + (dir.path() / asideName).string() + "\""), std::string::npos);
    // The copy must hold the garbage, not pages that the connection still had in memory and wrote
    // back.
    EXPECT_TRUE(readBytes(dir.path() / asideName) == damaged[""]) << "the aside copy lost the damaged bytes";
    c.expectFresh(store);
    // A further write after recovery, checked after reopening, shows that the connection now
    // belongs to the new file.
    store.setString("Level_8", "UnLocked");
  }
  Store reopened(path, log);
  c.expectFresh(reopened);
  EXPECT_EQ(reopened.getString("Level_8", "Locked"), "UnLocked");
  EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Calls, StoreRunningDamageTest, ::testing::ValuesIn(kRunningDamages),
                         [](const ::testing::TestParamInfo<RunningDamage>& p) { return testName(p.param.label); });

// What the store's path or a companion file is instead of a regular file.
struct OddPath {
  // One case of something other than a regular file. When a companion is the odd one, the database
  // can still be read, and valuesReadable changes what the test expects.
  const char* label;
  const char* suffix;                      // "" for the database itself
  void (*make)(const std::string& path);   // puts the odd thing at `path`
  const char* lineContains;                // in the one line the store writes
  bool valuesReadable;                     // the file's values can still be read
};

void makeFifo(const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }
// The inner folder makes it non-empty, so a plain remove would fail on it.
void makeFolder(const std::string& p) { fs::create_directories(fs::path(p) / "inside"); }

const OddPath kOddPaths[] = {
    {"the database is a FIFO", "", makeFifo, "is not a regular file (a FIFO)", false},
    {"the database is a folder", "", makeFolder, "is not a regular file (a folder)", false},
    {"the log is a FIFO", "-wal", makeFifo, "-wal\" is not a regular file (a FIFO)", true},
    {"the index is a FIFO", "-shm", makeFifo, "-shm\" is not a regular file (a FIFO)", true},
    {"the journal is a folder", "-journal", makeFolder, "-journal\" is not a regular file (a folder)", true},
};

class StoreOddPathTest : public ::testing::TestWithParam<OddPath> {};

// Unlike damage, an odd path leads to no move: the store reports it once, goes on in memory and
// tries the file again when it closes. A store that opened the FIFO in the blocking way would hang
// here.
TEST_P(StoreOddPathTest, IsTroubleTouchedByNothingAndThePlayGoesOnInMemory) {
  const OddPath& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("store.db");
  // Fills the database and closes it, which leaves the values in the main file and the companion's
  // name free for the odd thing.
  if (c.valuesReadable) {
    Log quiet;
    quiet.setSink([](std::string_view) {});
    Store store(path, quiet);
    store.setString("Level_2", "UnLocked");
    store.setInt("EnteredLevel", 2);
  }
  const std::string bytesBefore = c.valuesReadable ? readBytes(path) : "";
  // An empty suffix puts it in place of the database, otherwise next to it.
  c.make(path + c.suffix);

  Log log;
  log.setCapture(true);
  log.setSink([](std::string_view) {});
  {
    Store store(path, log);  // opening never waits on the FIFO
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_EQ(line.rfind("store: cannot use \"" + path + "\" (", 0), 0u) << line;
    EXPECT_NE(line.find(c.lineContains), std::string::npos) << line;
    // The 2 values are the ones written above; with an unreadable database the store starts empty.
    EXPECT_NE(line.find(c.valuesReadable ? "in memory with the 2 values of the file" : "in memory with no values"),
              std::string::npos)
        << line;
    EXPECT_TRUE(store.waitingForTheFile());
    EXPECT_EQ(store.getString("Level_2", "Locked"), c.valuesReadable ? "UnLocked" : "Locked");
    // The one change that exists only in memory; the line written at closing counts it.
    store.setInt("EnteredLevel", 4);
    EXPECT_EQ(store.getInt("EnteredLevel", 1), 4);
  }
  // Closing tries once more and says the change could not be kept; nothing was touched.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[1].find("still cannot take changes"), std::string::npos) << log.lines()[1];
  EXPECT_NE(log.lines()[1].find("the 1 change made meanwhile could not be kept"), std::string::npos) << log.lines()[1];
  struct stat st {};
  // lstat looks at the entry itself without opening it. The function pointer tells which type
  // should still be there.
  ASSERT_EQ(::lstat((path + c.suffix).c_str(), &st), 0);
  EXPECT_EQ(S_ISFIFO(st.st_mode), c.make == makeFifo);
  EXPECT_EQ(S_ISDIR(st.st_mode), c.make == makeFolder);
  if (c.valuesReadable) {
    EXPECT_TRUE(readBytes(path) == bytesBefore) << "the database file changed";
  }
  EXPECT_TRUE(asideFiles(dir.path(), "store.db").empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, StoreOddPathTest, ::testing::ValuesIn(kOddPaths),
                         [](const ::testing::TestParamInfo<OddPath>& p) { return testName(p.param.label); });

// A plain file stands where a folder is needed, so creating the folder must fail. That is trouble
// with the disk and the store goes on in memory, whereas an empty path is a mistake of the caller
// and throws.
TEST(StoreTest, AFolderThatCannotBeMadeKeepsTheStoreInMemoryAndAnEmptyPathIsAMisuse) {
  TempDir dir;
  writeBytes(dir.path() / "plain-file", "not a directory");
  Log log;
  log.setCapture(true);
  log.setSink([](std::string_view) {});
  {
    Store store((dir.path() / "plain-file" / "store.db").string(), log);
    store.setString("Level_1", "UnLocked");
    EXPECT_EQ(store.getString("Level_1"), "UnLocked");
    EXPECT_TRUE(store.waitingForTheFile());
  }
  // One line from opening and one from closing, as the change could not be kept.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("(cannot create the folder \"" + (dir.path() / "plain-file").string() + "\": "),
            std::string::npos)
      << log.lines()[0];
  EXPECT_EQ(readBytes(dir.path() / "plain-file"), "not a directory");
  EXPECT_THROW(Store("", log), std::invalid_argument);
}

// Child process of the test below: no file may grow past 64 KiB, so a large write cannot reach the
// disk. Prints the log and exits 0 when the failure was said once, the value was kept in memory
// with the earlier ones, and, with the limit lifted, closing wrote it to the file.
[[noreturn]] void writeUnderAFileSizeLimit(const std::string& path) {
  Log log;
  log.setCapture(true);
  log.setSink([](std::string_view) {});
  bool ok = true;
  {
    Store store(path, log);
    store.setString("Level_1", "UnLocked");
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays unlimited, so the process can raise it
    // again below without privileges.
    const rlimit limit{64 * 1024, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    // 1 MiB is far beyond the 64 KiB limit, so this write fails and starts the time in memory.
    store.setString("big key", std::string(1 << 20, 'x'));
    // 100 changes to one key. Together with the big key that makes 101 changes but only 2 values
    // to write, the numbers in the second log line.
    for (int i = 0; i < 100; ++i) store.setInt("EnteredLevel", i);
    // Still one log line after 101 calls: the trouble is reported when it begins and not repeated
    // for each write.
    ok = log.lines().size() == 1 && store.waitingForTheFile() && store.getString("Level_1") == "UnLocked" &&
         store.getString("big key").size() == (1u << 20) && store.getInt("EnteredLevel") == 99;
    const rlimit lifted{RLIM_INFINITY, RLIM_INFINITY};
    // Lifted before the scope ends, since the destructor makes the last attempt to write the file.
    setrlimit(RLIMIT_FSIZE, &lifted);
  }
  {
    Store reopened(path, log);
    ok = ok && reopened.getString("big key").size() == (1u << 20) && reopened.getInt("EnteredLevel") == 99 &&
         !reopened.waitingForTheFile();
  }
  // The parent matches the child's error stream, so this is how the log reaches its check.
  for (const std::string& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
  // Two lines are expected: the trouble and the recovery. std::exit does not unwind the caller's
  // stack, so the parent's directory is not removed from here.
  std::exit(ok && log.lines().size() == 2 ? 0 : 1);
}

TEST(StoreTest, AFileSizeLimitKeepsTheWritesInMemoryWithOneLineUntilTheFileTakesThem) {
  TempDir dir;
  const std::string path = dir.file("store.db");
  // The second argument is the expected exit status and the third a pattern, hence the escaped
  // brackets. The text of the SQLite error is left open.
  EXPECT_EXIT(writeUnderAFileSizeLimit(path), ::testing::ExitedWithCode(0),
              "store: cannot use \"" + path + "\" \\(writing \"big key\": [^\n]*\\); every file is left as it is and play "
              "goes on in memory with the 1 value of the file; changes are written to the file once it takes them\n"
              "store: \"" + path + "\" takes changes again: wrote the 2 values changed in memory meanwhile \\(101 changes\\)");
}

// Child process of the test below: makes the store file read-only for this process (dropping to
// an unprivileged user when run as root, who may write anything) and opens it.
[[noreturn]] void openReadOnlyFile(const fs::path& dir, const std::string& path) {
  // Root may write a file whatever its permission bits say, so the test would prove nothing
  // without giving up that right.
  if (geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    // The order matters: ownership is changed while still root, and the group before the user,
    // because after setuid the process may no longer change it. Owning the file is needed to set
    // its permissions below, and owning the folder leaves the file itself as the only obstacle.
    const bool dropped = chown(dir.c_str(), kNobody, kNobody) == 0 && chown(path.c_str(), kNobody, kNobody) == 0 &&
                         setgid(kNobody) == 0 && setuid(kNobody) == 0;
    // A status of its own tells a failed preparation from a failed check.
    if (!dropped) std::exit(2);
  }
  // Read permission for all and write permission for nobody.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Log log;
  log.setCapture(true);
  log.setSink([](std::string_view) {});
  bool ok = true;
  {
    Store store(path, log);
    ok = store.getString("Level_2", "Locked") == "UnLocked";
    // The change is visible at once in memory; the file cannot take it now or at closing, which
    // gives the two log lines.
    store.setInt("EnteredLevel", 3);
    ok = ok && store.getInt("EnteredLevel", 1) == 3 && store.waitingForTheFile();
  }
  for (const std::string& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
  std::exit(ok && log.lines().size() == 2 ? 0 : 1);
}

TEST(StoreTest, AReadOnlyFileIsReadAndItsChangesAreKeptInMemory) {
  TempDir dir;
  const std::string path = dir.file("store.db");
  {
    Log log;
    Store store(path, log);
    store.setString("Level_2", "UnLocked");
  }
  // Taken after the store is closed, so the bytes are final and can be compared after the child
  // has run.
  const std::string before = readBytes(path);
  EXPECT_EXIT(openReadOnlyFile(dir.path(), path), ::testing::ExitedWithCode(0),
              "store: cannot use \"" + path + "\" \\(the file is read-only\\); every file is left as it is and play goes "
              "on in memory with the 1 value of the file; changes are written to the file once it takes them\n"
              "store: \"" + path + "\" still cannot take changes \\(the file is read-only\\); the 1 change made "
              "meanwhile could not be kept");
  EXPECT_TRUE(readBytes(path) == before);
  EXPECT_TRUE(asideFiles(dir.path(), "store.db").empty());
}

TEST(StoreTest, DefaultDataDirFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An unset, empty or relative XDG_DATA_HOME falls back to the folder under HOME; only an
  // absolute path is used.
  const Case cases[] = {
      {"/srv/data", "/home/p", "/srv/data/jumprun"},
      {nullptr, "/home/p", "/home/p/.local/share/jumprun"},
      {"", "/home/p", "/home/p/.local/share/jumprun"},
      {"relative/dir", "/home/p", "/home/p/.local/share/jumprun"},
  };
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied into strings because setenv may invalidate the pointers that getenv returned.
  const std::optional<std::string> xdgBefore = savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
  const std::optional<std::string> homeBefore = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
  for (const Case& c : cases) {
    if (c.xdg != nullptr) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", c.home, 1);
    EXPECT_EQ(Store::defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Puts the environment back for the tests that follow. A variable that was unset is unset again,
  // not left empty.
  if (xdgBefore) setenv("XDG_DATA_HOME", xdgBefore->c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (homeBefore) setenv("HOME", homeBefore->c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace jr
