#pragma once
// The persistent key-value store the game keeps its settings and progress in: one SQLite file,
// one row per key holding one value and its kind (int, float or string).
//
// Every call reads or writes the database; nothing is cached here, so a value written is the value
// the next read returns, also after the process was killed (WAL journal, synchronous=NORMAL: every
// write that returned survives a crash of the program). Reads never fail: an absent key, or a key
// holding a value of another kind, answers the caller's default. Writes never throw.
//
// Damage and trouble are told apart, and only damage moves a file:
// - Damage lies in the file's content: it is not a database, fails SQLite's quick check, or holds
//   a prefs table of another shape. A damaged file is never overwritten: it is moved aside to
//   "<path>.damaged-<YYYYmmdd-HHMMSS>" (local time; "-1", "-2", ... appended when that name or one
//   of its companions is taken; the -wal/-shm/-journal files move along and keep their suffixes),
//   one log line names both paths and the SQLite error, and the store goes on with a fresh file.
//   This happens on opening, and when a statement meets damage (SQLITE_CORRUPT, SQLITE_NOTADB)
//   while the game runs; then the call is answered from the fresh store.
// - Trouble lies around the file: I/O errors, a full disk or a file-size limit, a lock held past
//   the busy timeout, permissions (a read-only file or folder), a folder that cannot be made, a
//   path or companion file that is not a regular file (a FIFO, a folder). Trouble leaves every
//   file as it is. One log line says what happened, and the store goes on in memory: from a copy
//   of the file's values where the file can be read (through its log, or its main file alone),
//   from no values otherwise. Changes made meanwhile wait in memory; every 2 s, at the next call,
//   the file is tried again, and once it takes them they are written to it and the store goes on
//   with the file (one line says so, with the count). When the store closes with changes still
//   waiting, it tries once more, and says so when they cannot be kept.
// Nothing but regular files is opened: a FIFO or a device in the place of the database or of a
// companion file is trouble before anything waits on it.
//
// The file (table prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value), kind 0 int, 1 float,
// 2 string) may be opened by other connections at the same time; a locked file is waited for up to
// 2 s, also while it is being opened (several games starting at once on a fresh folder). Not
// thread-safe: the game uses one store from the main thread.

#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/log.h"

namespace jr {

namespace detail {
struct StoreConnection;
struct StoreBacklog;
}  // namespace detail

class Store {
 public:
  /// Opens the database file `path`, creating it and its folder when missing; a damaged file is
  /// moved aside and trouble keeps the store in memory (see above). `path` must not be empty.
  /// `log` must outlive the store.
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
  /// Whether changes wait in memory because the file cannot take them now (trouble, see above).
  bool waitingForTheFile() const;

  /// Where the game keeps its data by default: "$XDG_DATA_HOME/jumprun" when XDG_DATA_HOME is an
  /// absolute path, else "$HOME/.local/share/jumprun" (home from the password database when HOME
  /// is unset; "jumprun" in the working directory when there is no home). Not created here.
  static std::string defaultDataDir();

 private:
  using Connection = detail::StoreConnection;
  enum class Op { read, write, remove, removeAll };

  struct InMemoryTag {};
  Store(InMemoryTag, Log& log);

  // Opens path_, moving a damaged file aside once; trouble keeps the store in memory.
  void open();
  // Opens path_ for use: its connection, or the trouble that stops it (a damaged file is moved
  // aside, said, and a fresh one opened).
  Result<std::unique_ptr<Connection>> openOrMoveAside();
  // Goes on in memory because of `trouble`: from a copy of the file's values when `copyFrom` is
  // given (a connection still open on it) or the file can be read; says so in one line.
  void keepInMemory(const std::string& trouble, Connection* copyFrom);
  // A statement met damage while running: moves the file aside and goes on with a fresh one.
  void recoverWhileRunning(const std::string& error);
  // Tries the file again; with it open, writes the changes waiting in memory and goes back to it.
  void retry();
  // Writes the changes waiting in memory into `file` in one transaction.
  Result<> writeBacklog(Connection& file);
  // Moves path_ and its companion files aside; the aside path of the main file.
  Result<std::string> moveAside();
  void closeConnection(bool checkpoint);
  // What a call was doing, for messages: `writing "EnteredLevel"`, `deleting every key`.
  static std::string doing(Op op, std::string_view key);
  // Notes a change made in memory while the file cannot take it.
  void noteChange(Op op, std::string_view key);
  // Runs `body` on the current connection. Damage recovers and runs it once more; trouble moves
  // the store into memory and runs it there. Logs what still fails. Whether it succeeded.
  template <class Body>
  bool run(Op op, std::string_view key, Body&& body);

  std::string path_;
  Log& log_;
  bool memoryOnly_ = false;                        // an in-memory store by request
  std::unique_ptr<Connection> conn_;               // the file's, or the memory one standing in for it
  std::unique_ptr<detail::StoreBacklog> backlog_;  // set while changes wait for the file
};

}  // namespace jr
