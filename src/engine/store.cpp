#include "engine/store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace jr {

namespace fs = std::filesystem;

namespace {

// Value kinds as stored in the kind column.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// How long a statement waits for another connection's lock before failing (ms).
constexpr int kBusyTimeoutMs = 2000;

// Files SQLite keeps next to the database; they move aside with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// One b-tree keyed by the key itself (no rowid): a write touches a single page.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Page size of a new file (bytes): rows are small, and a smaller page makes each write-ahead log
// frame, and so each write, cheaper. Files made with another page size keep theirs.
constexpr const char* kPageSize = "PRAGMA page_size=1024";

// Result codes that mean the file's content is not a sound database.
bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Result codes that mean the file exists but cannot be used as it is (unreadable, or read-only so
// nothing could be kept); moving it aside helps.
bool isUnreadable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_PERM ||
         primary == SQLITE_READONLY;
}

// Why the existing file at `path` cannot be a database ("" when it may be one): SQLite would open
// anything and may delete a companion journal before it notices, so a file that does not start
// like a database is refused before SQLite sees it. An empty file is an empty database.
std::string notADatabase(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};  // SQLite reports why it cannot be opened
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the terminating NUL
  char head[sizeof kMagic] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n == 0 || (n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0)) return {};
  return "file is not a database";
}

bool isSuccess(int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW; }

// Something (file, directory or dangling link) is at `p`.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// The one line that reports a file moved aside.
std::string movedAsideLine(const std::string& path, const std::string& error, const std::string& aside) {
  return "store: " + inQuotes(path) + " is damaged or unreadable (" + error + "); moved it aside to " +
         inQuotes(aside) + " and opened an empty store";
}

// Local time as YYYYmmdd-HHMMSS.
std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, n);
}

// SQLite reads a null pointer as SQL NULL; an empty view must still bind as the empty text.
void bindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text(s, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

}  // namespace

// One open database with its prepared statements. Statements are prepared once and reused.
struct Store::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;    // kind and value of ?1
  sqlite3_stmt* put = nullptr;    // ?1 := (kind ?2, value ?3)
  sqlite3_stmt* has = nullptr;    // whether ?1 exists
  sqlite3_stmt* del = nullptr;    // remove ?1
  sqlite3_stmt* clear = nullptr;  // remove every key
  std::string lastError;          // message of the last failed step

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // A connection dropped without close(true) (a failed opening, a damaged file) writes nothing
  // more into the file.
  ~Connection() { close(false); }

  // With checkpoint false, the write-ahead log is left as it is: nothing is written into the main
  // file (used before moving a damaged file aside).
  void close(bool checkpoint) {
    for (sqlite3_stmt** s : {&get, &put, &has, &del, &clear}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db == nullptr) return;
    if (!checkpoint) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    db = nullptr;
  }

  std::string error(int rc) const {
    return db != nullptr ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
  }

  // Steps `s` (already bound) once; `onRow` reads a result row. Resets and unbinds `s`.
  template <class OnRow>
  int step(sqlite3_stmt* s, OnRow&& onRow) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      onRow(s);
    } else if (rc != SQLITE_DONE) {
      lastError = sqlite3_errmsg(db);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
  }

  int step(sqlite3_stmt* s) {
    return step(s, [](sqlite3_stmt*) {});
  }

  // Runs a statement without parameters that may return rows; `onRow` sees each one.
  template <class OnRow>
  int execRows(const char* sql, OnRow&& onRow) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) onRow(s);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) lastError = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc;
  }
};

Store::Store(const std::string& path, Log& log) : path_(path), log_(log) { openOrRecover(); }

Store::Store(InMemoryTag, Log& log) : path_(":memory:"), log_(log), memory_(true) {
  bool damaged = false;
  const std::string error = openConnection(path_, damaged);
  if (!conn_) throw std::runtime_error("store: cannot open an in-memory database: " + error);
}

std::unique_ptr<Store> Store::inMemory(Log& log) { return std::unique_ptr<Store>(new Store(InMemoryTag{}, log)); }

Store::~Store() { closeConnection(true); }

const std::string& Store::path() const { return path_; }

std::string Store::openConnection(const std::string& file, bool& damaged) {
  damaged = false;
  conn_.reset();
  if (file != ":memory:") {
    if (std::string why = notADatabase(file); !why.empty()) {
      damaged = true;
      return why;
    }
  }
  // A connection that fails below has written nothing. When there was no write-ahead log with
  // frames before, closing it normally removes the empty log and index it made and touches nothing
  // else; otherwise the log is left exactly as found.
  std::error_code sizeError;
  const bool hadLogFrames = fs::file_size(file + "-wal", sizeError) > 0 && !sizeError;
  auto c = std::make_unique<Connection>();
  const auto fail = [&](std::string error) {
    c->close(!hadLogFrames);
    return error;
  };
  int rc = sqlite3_open_v2(file.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    damaged = isDamage(rc) || isUnreadable(rc);
    return fail(c->error(rc));
  }
  sqlite3_extended_result_codes(c->db, 1);
  sqlite3_busy_timeout(c->db, kBusyTimeoutMs);

  // Check the file before anything writes to it, so that a damaged file is moved aside as found.
  std::string verdict;
  rc = c->execRows("PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (!verdict.empty()) return;
    const unsigned char* text = sqlite3_column_text(s, 0);
    verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  });
  if (rc != SQLITE_OK) {
    damaged = isDamage(rc) || isUnreadable(rc);
    return fail(c->lastError);
  }
  if (verdict != "ok") {
    damaged = true;
    return fail("integrity check failed: " + verdict);
  }

  // A prefs table of another shape: the file is a database, but not a store.
  std::string columns;
  rc = c->execRows("SELECT name FROM pragma_table_info('prefs') ORDER BY cid", [&](sqlite3_stmt* s) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    columns += columns.empty() ? "" : ", ";
    columns += text != nullptr ? reinterpret_cast<const char*>(text) : "";
  });
  if (rc != SQLITE_OK) {
    damaged = isDamage(rc) || isUnreadable(rc);
    return fail(c->lastError);
  }
  if (!columns.empty() && columns != "key, kind, value") {
    damaged = true;
    return fail("its prefs table has the columns (" + columns + ") instead of (key, kind, value)");
  }

  std::string mode;
  rc = c->execRows(kPageSize, [](sqlite3_stmt*) {});
  if (rc == SQLITE_OK) rc = c->execRows("PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    mode = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  });
  if (rc == SQLITE_OK) rc = c->execRows("PRAGMA synchronous=NORMAL", [](sqlite3_stmt*) {});
  if (rc == SQLITE_OK) rc = c->execRows(kSchema, [](sqlite3_stmt*) {});
  if (rc != SQLITE_OK) {
    damaged = isDamage(rc) || isUnreadable(rc);
    return fail(c->lastError);
  }
  if (mode != "wal" && !memory_) {
    log_.write("store: " + inQuotes(file) + " runs in journal mode " + inQuotes(mode) +
               " instead of \"wal\"; writes are still kept");
  }

  struct {
    sqlite3_stmt** slot;
    const char* sql;
  } const statements[] = {
      {&c->get, "SELECT kind, value FROM prefs WHERE key = ?1"},
      {&c->put, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)"},
      {&c->has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&c->del, "DELETE FROM prefs WHERE key = ?1"},
      {&c->clear, "DELETE FROM prefs"},
  };
  for (const auto& st : statements) {
    rc = sqlite3_prepare_v3(c->db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.slot, nullptr);
    if (rc != SQLITE_OK) return fail(c->error(rc));
  }
  if (file != ":memory:" && sqlite3_db_readonly(c->db, "main") == 1) {
    log_.write("store: " + inQuotes(file) + " is read-only: its values can be read, changes will not be kept");
  }
  conn_ = std::move(c);
  return {};
}

void Store::openOrRecover() {
  if (path_.empty()) throw std::runtime_error("store: no database path given");
  const fs::path file(path_);
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      throw std::runtime_error("store: cannot create the directory " + inQuotes(file.parent_path().string()) +
                               " for " + inQuotes(path_) + ": " + ec.message());
    }
  }
  if (fs::is_directory(file, ec)) {
    throw std::runtime_error("store: " + inQuotes(path_) + " is a directory, not a database file");
  }

  const bool existed = present(file);
  bool damaged = false;
  const std::string error = openConnection(path_, damaged);
  if (conn_) return;
  if (!damaged || !existed) throw std::runtime_error("store: cannot open " + inQuotes(path_) + ": " + error);

  std::string moveError;
  const std::string aside = moveAside(moveError);
  if (aside.empty()) {
    throw std::runtime_error("store: " + inQuotes(path_) + " is damaged or unreadable (" + error +
                             ") and cannot be moved aside: " + moveError);
  }
  log_.write(movedAsideLine(path_, error, aside));
  const std::string freshError = openConnection(path_, damaged);
  if (!conn_) {
    throw std::runtime_error("store: cannot create a fresh database at " + inQuotes(path_) + ": " + freshError);
  }
}

std::string Store::moveAside(std::string& error) {
  const std::string base = path_ + ".damaged-" + timestamp();
  std::string aside = base;
  for (int n = 1;; ++n) {
    bool taken = present(aside);
    for (const char* suffix : kCompanionSuffixes) taken = taken || present(aside + suffix);
    if (!taken) break;
    aside = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    error = "renaming " + inQuotes(path_) + " to " + inQuotes(aside) + " failed: " + ec.message();
    return {};
  }
  for (const char* suffix : kCompanionSuffixes) {
    const std::string from = path_ + suffix;
    if (!present(from)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      error = "renaming " + inQuotes(from) + " to " + inQuotes(aside + suffix) + " failed: " + ec.message();
      return {};
    }
  }
  return aside;
}

void Store::closeConnection(bool checkpoint) {
  if (conn_) conn_->close(checkpoint);
  conn_.reset();
}

void Store::recoverWhileRunning(const std::string& error) {
  closeConnection(false);
  std::string moveError;
  const std::string aside = moveAside(moveError);
  bool damaged = false;
  if (!aside.empty()) {
    log_.write(movedAsideLine(path_, error, aside));
    const std::string freshError = openConnection(path_, damaged);
    if (conn_) return;
    log_.write("store: cannot create a fresh database at " + inQuotes(path_) + " (" + freshError +
               "); settings are kept in memory only until the game restarts");
  } else {
    log_.write("store: " + inQuotes(path_) + " is damaged or unreadable (" + error + ") and cannot be moved aside (" +
               moveError + "); settings are kept in memory only until the game restarts");
  }
  memory_ = true;
  const std::string memoryError = openConnection(":memory:", damaged);
  if (!conn_) throw std::runtime_error("store: cannot open an in-memory database: " + memoryError);
}

template <class Body>
bool Store::run(Op op, std::string_view key, Body&& body) {
  int rc = body(*conn_);
  if (isDamage(rc) && !memory_) {
    const std::string error = conn_->lastError;  // the connection goes away in the recovery
    recoverWhileRunning(error);
    rc = body(*conn_);
  }
  if (isSuccess(rc)) return true;
  const std::string where = inQuotes(path_);
  const std::string& error = conn_->lastError;
  switch (op) {
    case Op::read:
      log_.write("store: could not read " + inQuotes(key) + " from " + where + ": " + error);
      break;
    case Op::write:
      log_.write("store: could not write " + inQuotes(key) + " to " + where + ": " + error);
      break;
    case Op::remove:
      log_.write("store: could not delete " + inQuotes(key) + " from " + where + ": " + error);
      break;
    case Op::removeAll:
      log_.write("store: could not delete every key from " + where + ": " + error);
      break;
  }
  return false;
}

int Store::getInt(std::string_view key, int def) {
  int out = def;
  run(Op::read, key, [&](Connection& c) {
    out = def;
    bindText(c.get, 1, key);
    return c.step(c.get, [&](sqlite3_stmt* s) {
      if (sqlite3_column_int(s, 0) != kKindInt || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return;
      const sqlite3_int64 v = sqlite3_column_int64(s, 1);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) out = static_cast<int>(v);
    });
  });
  return out;
}

float Store::getFloat(std::string_view key, float def) {
  float out = def;
  run(Op::read, key, [&](Connection& c) {
    out = def;
    bindText(c.get, 1, key);
    return c.step(c.get, [&](sqlite3_stmt* s) {
      if (sqlite3_column_int(s, 0) != kKindFloat) return;
      switch (sqlite3_column_type(s, 1)) {
        case SQLITE_FLOAT:
          out = static_cast<float>(sqlite3_column_double(s, 1));
          break;
        case SQLITE_NULL:  // SQLite keeps a NaN as NULL
          out = std::numeric_limits<float>::quiet_NaN();
          break;
        default:
          break;
      }
    });
  });
  return out;
}

std::string Store::getString(std::string_view key, std::string_view def) {
  std::string out(def);
  run(Op::read, key, [&](Connection& c) {
    out.assign(def);
    bindText(c.get, 1, key);
    return c.step(c.get, [&](sqlite3_stmt* s) {
      if (sqlite3_column_int(s, 0) != kKindString || sqlite3_column_type(s, 1) != SQLITE_TEXT) return;
      const unsigned char* text = sqlite3_column_text(s, 1);
      const int bytes = sqlite3_column_bytes(s, 1);
      out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
    });
  });
  return out;
}

void Store::setInt(std::string_view key, int v) {
  run(Op::write, key, [&](Connection& c) {
    bindText(c.put, 1, key);
    sqlite3_bind_int(c.put, 2, kKindInt);
    sqlite3_bind_int64(c.put, 3, v);
    return c.step(c.put);
  });
}

void Store::setFloat(std::string_view key, float v) {
  run(Op::write, key, [&](Connection& c) {
    bindText(c.put, 1, key);
    sqlite3_bind_int(c.put, 2, kKindFloat);
    sqlite3_bind_double(c.put, 3, static_cast<double>(v));
    return c.step(c.put);
  });
}

void Store::setString(std::string_view key, std::string_view v) {
  run(Op::write, key, [&](Connection& c) {
    bindText(c.put, 1, key);
    sqlite3_bind_int(c.put, 2, kKindString);
    bindText(c.put, 3, v);
    return c.step(c.put);
  });
}

bool Store::hasKey(std::string_view key) {
  bool found = false;
  run(Op::read, key, [&](Connection& c) {
    found = false;
    bindText(c.has, 1, key);
    return c.step(c.has, [&](sqlite3_stmt*) { found = true; });
  });
  return found;
}

void Store::deleteKey(std::string_view key) {
  run(Op::remove, key, [&](Connection& c) {
    bindText(c.del, 1, key);
    return c.step(c.del);
  });
}

void Store::deleteAll() {
  run(Op::removeAll, {}, [&](Connection& c) { return c.step(c.clear); });
}

std::string Store::defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "jumprun").string();
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  if (home.empty()) return "jumprun";
  return (fs::path(home) / ".local" / "share" / "jumprun").string();
}

}  // namespace jr
