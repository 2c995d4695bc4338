#pragma once
// The persistent key-value store the game keeps its settings and progress in: one SQLite file,
// one row per key holding one value and its kind (int, float or string).
//
// Every call reads or writes the database; nothing is cached here, so a value written is the value
// the next read returns, also after the process was killed (WAL journal, synchronous=NORMAL: every
// write that returned survives a crash of the program). Reads never fail: an absent key, or a key
// holding a value of another kind, answers the caller's default. Writes never throw: a failure
// (disk full, read-only file) is logged with the key and the write is lost.
//
// A damaged file is never overwritten. A file that is not a database, fails SQLite's quick check,
// holds a prefs table of another shape, or cannot be opened, is moved aside to
// "<path>.damaged-<YYYYmmdd-HHMMSS>" (local time; "-1", "-2", ... appended when that name or one of
// its companions is taken; the -wal/-shm/-journal files move along and keep their suffixes), one
// log line names both paths and the SQLite error, and the store goes on empty. This happens on
// opening, and when a statement meets damage (SQLITE_CORRUPT, SQLITE_NOTADB) while the game runs;
// then the call is answered from the fresh store (a read gives its default, a write is done once
// more). If the running store can be neither moved aside nor recreated, it logs that and keeps
// values in memory until the program ends. A read-only file is used as it is (one log line at
// opening; each write then fails and is logged).
//
// The file (table prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value), kind 0 int, 1 float,
// 2 string) may be opened by other connections at the same time; a locked file is waited for up to
// 2 s. Not thread-safe: the game uses one store from the main thread.

#include <memory>
#include <string>
#include <string_view>

#include "engine/log.h"

namespace jr {

class Store {
 public:
  /// Opens the database file `path`, creating it and its directory when missing. A damaged or
  /// unreadable file is moved aside (see above) and an empty store is opened in its place.
  /// Throws std::runtime_error only when no database can be made at `path`: the directory cannot
  /// be created or written, `path` is a directory, a damaged file cannot be moved aside, or another
  /// process keeps the file locked past the busy timeout. `log` must outlive the store.
  Store(const std::string& path, Log& log);
  /// A store that lives in memory only (tests); path() reads ":memory:".
  static std::unique_ptr<Store> inMemory(Log& log);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// The int stored under `key`; `def` when the key is absent or holds a float or a string.
  int getInt(std::string_view key, int def = 0);
  /// The float stored under `key`; `def` when the key is absent or holds an int or a string.
  float getFloat(std::string_view key, float def = 0.f);
  /// The string stored under `key` (bytes exactly as written; "" is a value like any other);
  /// `def` when the key is absent or holds an int or a float.
  std::string getString(std::string_view key, std::string_view def = "");

  /// Stores `v` under `key`, replacing whatever value of whatever kind the key held.
  void setInt(std::string_view key, int v);
  /// Stores `v` (kept as a double, so it reads back exactly; NaN and infinities included).
  void setFloat(std::string_view key, float v);
  /// Stores the bytes of `v` (UTF-8 expected, embedded NULs kept).
  void setString(std::string_view key, std::string_view v);

  /// Whether `key` holds a value of any kind.
  bool hasKey(std::string_view key);
  /// Removes `key` and its value; nothing happens when it is absent.
  void deleteKey(std::string_view key);
  /// Removes every key.
  void deleteAll();

  /// The database file this store reads and writes (":memory:" for an in-memory store).
  const std::string& path() const;

  /// Where the game keeps its data by default: "$XDG_DATA_HOME/jumprun" when XDG_DATA_HOME is an
  /// absolute path, else "$HOME/.local/share/jumprun" (home from the password database when HOME
  /// is unset; "jumprun" in the working directory when there is no home). Not created here.
  static std::string defaultDataDir();

 private:
  struct Connection;
  enum class Op { read, write, remove, removeAll };

  struct InMemoryTag {};
  Store(InMemoryTag, Log& log);

  // Opens `file` and prepares the statements; returns an error text ("" when it worked) and sets
  // `damaged` when the error lies in the file (moving it aside helps). Sets conn_ only on success.
  std::string openConnection(const std::string& file, bool& damaged);
  // Opens path_, moving a damaged file aside once; throws when no store can be opened.
  void openOrRecover();
  // A statement met damage while running: moves the file aside and reopens (falls back to an
  // in-memory store, with a log line, when that is impossible).
  void recoverWhileRunning(const std::string& error);
  // Moves path_ and its companion files aside; returns the aside path of the main file, or "" with
  // `error` set when the file could not be moved.
  std::string moveAside(std::string& error);
  void closeConnection(bool checkpoint);
  // Runs `body` on the current connection; on damage recovers and runs it once more. Logs any
  // other failure with `key`. Returns whether the statement succeeded.
  template <class Body>
  bool run(Op op, std::string_view key, Body&& body);

  std::string path_;
  Log& log_;
  bool memory_ = false;
  std::unique_ptr<Connection> conn_;
};

}  // namespace jr
