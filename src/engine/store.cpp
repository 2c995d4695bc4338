#include "engine/store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace jr {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Value kinds as stored in the kind column.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// How long a statement waits for another connection's lock before failing (ms).
constexpr int kBusyTimeoutMs = 2000;

// How often a store in memory tries its file again (at the next call after this long).
constexpr auto kRetryInterval = std::chrono::seconds(2);

// Files SQLite keeps next to the database; they move aside with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// One b-tree keyed by the key itself (no rowid): a write touches a single page.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Page size of a new file (bytes): rows are small, and a smaller page makes each write-ahead log
// frame, and so each write, cheaper. Files made with another page size keep theirs.
constexpr const char* kPageSize = "PRAGMA page_size=1024";

constexpr const char* kMemory = ":memory:";

// Result codes that mean the file's content is not a sound database.
bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isSuccess(int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW; }

std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// Why what is at `path` cannot be opened as a file of the store ("" when it can: nothing is
// there, or a regular file, links resolved). SQLite would open a FIFO and wait on it, or take a
// folder's place.
std::string oddFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (::stat(path.c_str(), &st) != 0) return inQuotes(path) + " is a link that leads nowhere";
  if (S_ISREG(st.st_mode)) return {};
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "a device";
  return inQuotes(path) + " is not a regular file (" + kind + ")";
}

// The first odd file among the database and its companions ("" when none).
std::string oddFiles(const std::string& path) {
  if (std::string why = oddFile(path); !why.empty()) return why;
  for (const char* suffix : kCompanionSuffixes) {
    if (std::string why = oddFile(path + suffix); !why.empty()) return why;
  }
  return {};
}

// Why the existing regular file at `path` cannot be a database ("" when it may be one): SQLite
// would open anything and may delete a companion journal before it notices, so a file that does
// not start like a database is refused before SQLite sees it. An empty file is an empty database.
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

// Something (file, directory or dangling link) is at `p`.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// A URI naming `path` for sqlite3_open_v2 with SQLITE_OPEN_URI, with `query` ("mode=ro").
std::string uriOf(const std::string& path, const char* query) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out + "?" + query;
}

// "1 change", "3 changes".
std::string counted(long long n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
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

std::string columnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                         : std::string();
}

// Runs `step` again while the database is busy, until `deadline`: SQLite's busy handler does not
// cover every lock a connection meets while a file is first set up by another one.
template <class Step>
int waitingOutBusy(Clock::time_point deadline, Step&& step) {
  int rc = step();
  while (isBusy(rc) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    rc = step();
  }
  return rc;
}

}  // namespace

namespace detail {

// One open database with its prepared statements. Statements are prepared once and reused.
struct StoreConnection {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;    // kind and value of ?1
  sqlite3_stmt* put = nullptr;    // ?1 := (kind ?2, value ?3)
  sqlite3_stmt* has = nullptr;    // whether ?1 exists
  sqlite3_stmt* del = nullptr;    // remove ?1
  sqlite3_stmt* clear = nullptr;  // remove every key
  std::string lastError;          // message of the last failed step

  StoreConnection() = default;
  StoreConnection(const StoreConnection&) = delete;
  StoreConnection& operator=(const StoreConnection&) = delete;
  // A connection dropped without close(true) (a failed opening, a damaged file) writes nothing
  // more into the file.
  ~StoreConnection() { close(false); }

  // With checkpoint false, the write-ahead log is left as it is: nothing is written into the main
  // file (used before moving a damaged file aside, and when the file is in trouble).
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

  int exec(const char* sql) {
    return execRows(sql, [](sqlite3_stmt*) {});
  }

  // Stores a row read by `from` (key in column 0, kind in 1, value in 2) with `put`.
  int putRow(sqlite3_stmt* from) {
    const std::string key = columnText(from, 0);
    bindText(put, 1, key);
    sqlite3_bind_int(put, 2, sqlite3_column_int(from, 1));
    sqlite3_bind_value(put, 3, sqlite3_column_value(from, 2));
    return step(put);
  }
};

// Changes made in memory while the file cannot take them.
struct StoreBacklog {
  std::set<std::string, std::less<>> keys;  // keys changed meanwhile (their values are in memory)
  bool clearedAll = false;                   // deleteAll ran meanwhile: every other key goes too
  long long changes = 0;                     // calls that changed something
  std::string trouble;                       // why the file cannot take them, as last found
  Clock::time_point nextTry;
};

}  // namespace detail

namespace {

using Connection = detail::StoreConnection;

// What opening a file found: a connection to use, or why its content is damaged.
struct Opened {
  std::unique_ptr<Connection> connection;
  std::string damage;
};

// Opens `file` (":memory:" for an in-memory database) and prepares the statements. Damage
// (the content is no sound store) comes back as such; any other failure is trouble. Writes
// nothing into a file that turns out damaged or in trouble.
Result<Opened> openFile(const std::string& file, Log& log) {
  const bool inMemory = file == kMemory;
  if (!inMemory) {
    if (std::string odd = oddFiles(file); !odd.empty()) return fail(odd);
    if (std::string why = notADatabase(file); !why.empty()) return Opened{nullptr, why};
  }
  // A connection that fails below has written nothing. When there was no write-ahead log with
  // frames before, closing it normally removes the empty log and index it made and touches nothing
  // else; otherwise the log is left exactly as found.
  std::error_code sizeError;
  const bool hadLogFrames = !inMemory && fs::file_size(file + "-wal", sizeError) > 0 && !sizeError;
  auto c = std::make_unique<Connection>();
  // Every failed step ends here: damage is the file's, anything else trouble around it.
  const auto refuse = [&](int rc, std::string error) -> Result<Opened> {
    c->close(!hadLogFrames);
    if (isDamage(rc)) return Opened{nullptr, std::move(error)};
    return fail(std::move(error));
  };
  int rc = sqlite3_open_v2(file.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return refuse(rc, c->error(rc));
  sqlite3_extended_result_codes(c->db, 1);
  sqlite3_busy_timeout(c->db, kBusyTimeoutMs);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  const auto exec = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    return waitingOutBusy(deadline, [&] { return c->execRows(sql, onRow); });
  };

  // Check the file before anything writes to it, so that a damaged file is moved aside as found.
  std::string verdict;
  rc = exec("PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (verdict.empty()) verdict = columnText(s, 0);
  });
  // A prefs table of another shape: the file is a database, but not a store.
  std::string columns;
  if (rc == SQLITE_OK) {
    rc = exec("SELECT name FROM pragma_table_info('prefs') ORDER BY cid", [&](sqlite3_stmt* s) {
      columns += (columns.empty() ? "" : ", ") + columnText(s, 0);
    });
  }
  if (rc != SQLITE_OK) return refuse(rc, c->lastError);
  if (verdict != "ok") return refuse(SQLITE_CORRUPT, "integrity check failed: " + verdict);
  if (!columns.empty() && columns != "key, kind, value") {
    return refuse(SQLITE_NOTADB, "its prefs table has the columns (" + columns + ") instead of (key, kind, value)");
  }

  std::string mode;
  const struct {
    const char* sql;
    std::string* answer;  // where the first column of the answer goes
  } setup[] = {{kPageSize, nullptr}, {"PRAGMA journal_mode=WAL", &mode}, {"PRAGMA synchronous=NORMAL", nullptr}, {kSchema, nullptr}};
  for (const auto& st : setup) {
    rc = exec(st.sql, [&](sqlite3_stmt* s) {
      if (st.answer) *st.answer = columnText(s, 0);
    });
    if (rc != SQLITE_OK) return refuse(rc, c->lastError);
  }
  if (!inMemory && sqlite3_db_readonly(c->db, "main") == 1) return refuse(SQLITE_READONLY, "the file is read-only");
  if (!inMemory && mode != "wal") {
    log.write("store: " + inQuotes(file) + " runs in journal mode " + inQuotes(mode) + " instead of \"wal\"; writes are still kept");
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
    rc = waitingOutBusy(deadline, [&] { return sqlite3_prepare_v3(c->db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.slot, nullptr); });
    if (rc != SQLITE_OK) return refuse(rc, c->error(rc));
  }
  return Opened{std::move(c), {}};
}

// Copies every value of the store file `file` into `into`, reading the file only (through its
// write-ahead log where its companions allow that, else its main file alone); the number of
// values, or why the file cannot be read.
Result<long long> copyValues(const std::string& file, Connection& into) {
  if (!present(file)) return 0LL;
  if (std::string odd = oddFile(file); !odd.empty()) return fail(odd);
  if (std::string why = notADatabase(file); !why.empty()) return fail(why);
  std::vector<const char*> modes;
  bool companionsUsable = true;
  for (const char* suffix : kCompanionSuffixes) companionsUsable = companionsUsable && oddFile(file + suffix).empty();
  if (companionsUsable) modes.push_back("mode=ro");
  modes.push_back("immutable=1");
  std::string error;
  for (const char* mode : modes) {
    Connection from;
    int rc = sqlite3_open_v2(uriOf(file, mode).c_str(), &from.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(from.db, kBusyTimeoutMs);
      into.exec("DELETE FROM prefs");
      long long count = 0;
      rc = from.execRows("SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* s) {
        if (into.putRow(s) == SQLITE_DONE) ++count;
      });
      if (rc == SQLITE_OK) return count;
      if (from.lastError.starts_with("no such table")) return 0LL;
      error = from.lastError;
    } else {
      error = from.error(rc);
    }
  }
  return fail(error);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening

Store::Store(const std::string& path, Log& log) : path_(path), log_(log) { open(); }

Store::Store(InMemoryTag, Log& log) : path_(kMemory), log_(log), memoryOnly_(true) {
  Result<Opened> opened = openFile(kMemory, log_);
  if (!opened || !opened->connection) throw std::runtime_error("store: cannot open an in-memory database");
  conn_ = std::move(opened->connection);
}

std::unique_ptr<Store> Store::inMemory(Log& log) { return std::unique_ptr<Store>(new Store(InMemoryTag{}, log)); }

Store::~Store() {
  if (backlog_ && backlog_->changes > 0) {
    retry();
    if (backlog_) {
      log_.write("store: " + inQuotes(path_) + " still cannot take changes (" + backlog_->trouble + "); the " +
                 counted(backlog_->changes, "change") + " made meanwhile could not be kept");
    }
  }
  closeConnection(true);
}

const std::string& Store::path() const { return path_; }

bool Store::waitingForTheFile() const { return backlog_ != nullptr; }

void Store::open() {
  if (path_.empty()) throw std::invalid_argument("store: no database path given");
  Result<std::unique_ptr<Connection>> file = openOrMoveAside();
  if (file) {
    conn_ = std::move(*file);
  } else {
    keepInMemory(file.error(), nullptr);
  }
}

Result<std::unique_ptr<Store::Connection>> Store::openOrMoveAside() {
  const fs::path file(path_);
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return fail("cannot create the folder " + inQuotes(file.parent_path().string()) + ": " + ec.message());
  }
  Result<Opened> opened = openFile(path_, log_);
  if (!opened) return fail(opened.error());
  if (opened->connection) return std::move(opened->connection);

  Result<std::string> aside = moveAside();
  if (!aside) return fail("it is damaged (" + opened->damage + ") and cannot be moved aside: " + aside.error());
  log_.write("store: " + inQuotes(path_) + " is damaged (" + opened->damage + "); moved it aside to " + inQuotes(*aside) +
             " and opened an empty store");
  Result<Opened> fresh = openFile(path_, log_);
  if (!fresh) return fail("no fresh file can be made: " + fresh.error());
  if (!fresh->connection) return fail("no fresh file can be made: " + fresh->damage);
  return std::move(fresh->connection);
}

void Store::keepInMemory(const std::string& trouble, Connection* copyFrom) {
  Result<Opened> memory = openFile(kMemory, log_);
  if (!memory || !memory->connection) throw std::runtime_error("store: cannot open an in-memory database");
  std::unique_ptr<Connection> mem = std::move(memory->connection);
  // From the connection still open on the file when there is one, else from the file itself.
  Result<long long> copied = fail("not read");
  if (copyFrom != nullptr) {
    long long count = 0;
    const int rc = copyFrom->execRows("SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* s) {
      if (mem->putRow(s) == SQLITE_DONE) ++count;
    });
    if (rc == SQLITE_OK) copied = count;
  }
  const bool fileThere = present(path_);
  if (!copied) copied = copyValues(path_, *mem);
  closeConnection(false);
  conn_ = std::move(mem);

  backlog_ = std::make_unique<detail::StoreBacklog>();
  backlog_->trouble = trouble;
  backlog_->nextTry = Clock::now() + kRetryInterval;
  const std::string values = !fileThere     ? "no values (there is no file yet)"
                             : !copied      ? "no values (the file cannot be read: " + copied.error() + ")"
                             : *copied == 0 ? "no values (the file holds none)"
                                            : "the " + counted(*copied, "value") + " of the file";
  log_.write("store: cannot use " + inQuotes(path_) + " (" + trouble + "); every file is left as it is and play goes on in memory with " +
             values + "; changes are written to the file once it takes them");
}

Result<std::string> Store::moveAside() {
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
  if (ec) return fail("renaming " + inQuotes(path_) + " to " + inQuotes(aside) + " failed: " + ec.message());
  for (const char* suffix : kCompanionSuffixes) {
    const std::string from = path_ + suffix;
    if (!present(from)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) return fail("renaming " + inQuotes(from) + " to " + inQuotes(aside + suffix) + " failed: " + ec.message());
  }
  return aside;
}

void Store::closeConnection(bool checkpoint) {
  if (conn_) conn_->close(checkpoint);
  conn_.reset();
}

// ---------------------------------------------------------------------------------------------
// Damage and trouble while the game runs

void Store::recoverWhileRunning(const std::string& error) {
  closeConnection(false);
  Result<std::string> aside = moveAside();
  if (!aside) {
    keepInMemory("it is damaged (" + error + ") and cannot be moved aside: " + aside.error(), nullptr);
    return;
  }
  log_.write("store: " + inQuotes(path_) + " is damaged (" + error + "); moved it aside to " + inQuotes(*aside) +
             " and opened an empty store");
  Result<Opened> fresh = openFile(path_, log_);
  if (fresh && fresh->connection) {
    conn_ = std::move(fresh->connection);
    return;
  }
  keepInMemory("no fresh file can be made: " + (fresh ? fresh->damage : fresh.error()), nullptr);
}

void Store::retry() {
  backlog_->nextTry = Clock::now() + kRetryInterval;
  Result<std::unique_ptr<Connection>> file = openOrMoveAside();
  if (!file) {
    backlog_->trouble = file.error();
    return;
  }
  if (Result<> written = writeBacklog(**file); !written) {
    backlog_->trouble = written.error();
    (*file)->close(false);
    return;
  }
  if (backlog_->changes == 0) {
    log_.write("store: " + inQuotes(path_) + " can be used again; play goes on with the file");
  } else {
    log_.write("store: " + inQuotes(path_) + " takes changes again: wrote the " +
               counted(static_cast<long long>(backlog_->keys.size()), "value") + " changed in memory meanwhile (" +
               counted(backlog_->changes, "change") + ")");
  }
  closeConnection(false);
  conn_ = std::move(*file);
  backlog_.reset();
}

Result<> Store::writeBacklog(Connection& file) {
  const auto failed = [&](const std::string& what) -> Result<> {
    const std::string error = what + ": " + file.lastError;
    file.exec("ROLLBACK");
    return fail(error);
  };
  if (file.exec("BEGIN IMMEDIATE") != SQLITE_OK) return failed("starting to write");
  if (backlog_->clearedAll && file.step(file.clear) != SQLITE_DONE) return failed("deleting every key");
  for (const std::string& key : backlog_->keys) {
    bool found = false;
    int rc = SQLITE_OK;
    bindText(conn_->get, 1, key);
    conn_->step(conn_->get, [&](sqlite3_stmt* s) {
      found = true;
      bindText(file.put, 1, key);
      sqlite3_bind_int(file.put, 2, sqlite3_column_int(s, 0));
      sqlite3_bind_value(file.put, 3, sqlite3_column_value(s, 1));
      rc = file.step(file.put);
    });
    if (!found) {
      bindText(file.del, 1, key);
      rc = file.step(file.del);
    }
    if (rc != SQLITE_DONE) return failed("writing " + inQuotes(key));
  }
  if (file.exec("COMMIT") != SQLITE_OK) return failed("finishing the write");
  return {};
}

void Store::noteChange(Op op, std::string_view key) {
  ++backlog_->changes;
  if (op == Op::removeAll) {
    backlog_->keys.clear();
    backlog_->clearedAll = true;
  } else {
    backlog_->keys.emplace(key);
  }
}

template <class Body>
bool Store::run(Op op, std::string_view key, Body&& body) {
  if (backlog_ && Clock::now() >= backlog_->nextTry) retry();
  int rc = body(*conn_);
  if (!isSuccess(rc) && !memoryOnly_ && !backlog_) {
    const std::string error = conn_->lastError;
    if (isDamage(rc)) {
      recoverWhileRunning(error);
    } else {
      keepInMemory(doing(op, key) + ": " + error, conn_.get());
    }
    rc = body(*conn_);
  }
  if (isSuccess(rc)) {
    if (backlog_ && op != Op::read) noteChange(op, key);
    return true;
  }
  log_.write("store: " + doing(op, key) + " failed in " + inQuotes(path_) + ": " + conn_->lastError);
  return false;
}

std::string Store::doing(Op op, std::string_view key) {
  switch (op) {
    case Op::read: return "reading " + inQuotes(key);
    case Op::write: return "writing " + inQuotes(key);
    case Op::remove: return "deleting " + inQuotes(key);
    case Op::removeAll: break;
  }
  return "deleting every key";
}

// ---------------------------------------------------------------------------------------------
// Reads and writes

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
      out = columnText(s, 1);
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
