// The progress store on one SQLite file.
//
// Schema (fixed, so players and tests can seed and read it with the sqlite3
// shell):
//   CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)
// Keys compare byte for byte (BINARY collation), so "Levels" and "levels" are
// two keys. A missing key reads 0.
//
// Reading rows edited by hand:
//   INTEGER outside 32 bits  -> clamped to INT32_MIN / INT32_MAX
//   REAL                     -> truncated toward zero, then clamped
//   TEXT, BLOB (or NULL)     -> 0
// Numeric text such as '12' is stored as the integer 12 by the column's
// INTEGER affinity, so it reads as 12.
//
// Writes never wait on the frame. Every setInt (and every setInts, as one
// transaction) is committed at once when the file takes it; the file's lock
// is never waited for (busy timeout 0 after opening). A write the file does
// not take (another program holds the lock, the disk is full) stays pending:
// getInt reads it back, later writes join it, and retryPending(), called
// between frames, commits everything pending in one transaction as soon as
// the file takes it. Each kind of trouble is said once, and once more when
// saving works again. Closing waits up to the busy timeout for what is left.
//
// Reads go to the file each time (a value set with the sqlite3 shell while
// the game runs is seen), except for keys with a pending write; when the
// file cannot be read the last value known is used.
//
// Opening never fails hard:
//   - a corrupt file (not a database, failing its quick check, or a progress
//     table of another shape) is renamed to <path>.corrupt-<UTC time> together
//     with its -wal/-shm/-journal files, a warning is logged and a fresh store
//     starts at <path>;
//   - a file that is busy (locked by another process past the busy timeout) or
//     cannot be opened for writing (permissions, a read-only folder or mount,
//     a full disk, a directory, ...) is left alone, an error saying why is
//     logged, and the session runs in memory from the file's values whenever
//     they can be read (read-only, or as an immutable file), not saved;
//   - a read-only file is read; the session's writes are kept in memory.
// Single-threaded: call it from the main thread only.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sky::engine {

enum class StoreLogLevel { Info, Warning, Error };
using StoreLogSink = std::function<void(StoreLogLevel, std::string_view)>;

struct SqliteStoreOptions {
  // How long opening and closing wait for another connection's lock before
  // calling the file busy. Writes in between never wait.
  int busyTimeoutMs = 3000;
  // How often retryPending() tries the file again.
  int retryIntervalMs = 250;
  // Where diagnostics go; empty means sky::logInfo/logWarning/logError.
  StoreLogSink log;
};

class SqliteStore final : public ProgressStore {
 public:
  // Never returns null. If `error` is given it receives a one-line account of
  // anything that went wrong (moved aside, fallback, read-only), or is cleared.
  static std::unique_ptr<SqliteStore> open(const std::string& path, std::string* error = nullptr,
                                           SqliteStoreOptions options = {});
  // A store that lives only as long as the object; nothing is saved.
  static std::unique_ptr<SqliteStore> openInMemory(SqliteStoreOptions options = {});

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::int32_t getInt(std::string_view key) override;
  bool setInt(std::string_view key, std::int32_t value) override;
  bool setInts(std::span<const Value> values) override;
  using ProgressStore::setInts;

  // Commits what is pending when the retry interval has passed; cheap when
  // nothing is. Call between frames.
  void retryPending();
  // Values written but not on the disk yet.
  std::size_t pendingCount() const { return pending_.size(); }
  // Hears of every value once it is committed (and of every write to a
  // store kept in memory, as it "commits" at once).
  void setCommitListener(std::function<void(std::string_view key, std::int32_t value)> f) { committed_ = std::move(f); }

  // Every value, sorted by key (byte order), as getInt reads them.
  std::vector<std::pair<std::string, std::int32_t>> allValues();

  // True when writes are saved to the file at path() (false for the
  // in-memory fallback and for a read-only file).
  bool persistent() const { return persistent_; }
  const std::string& path() const { return path_; }
  // Where a corrupt file was moved on open; empty if none was.
  const std::string& movedAsidePath() const { return movedAside_; }

 private:
  using Values = std::map<std::string, std::int32_t, std::less<>>;
  SqliteStore(std::string path, SqliteStoreOptions options);
  // Takes ownership of db and prepares the statements; false if they could
  // not be prepared.
  bool adopt(sqlite3* db);
  void closeDb();
  // Drops the file: the session goes on in memory from seedFrom's rows when
  // it is given and readable. Returns how many rows were copied.
  int useMemory(sqlite3* seedFrom);
  void put(std::string_view key, std::int32_t value);
  // One transaction of everything pending; false when it did not commit.
  bool writePending();
  void log(StoreLogLevel level, std::string_view line) const;

  std::string path_;
  SqliteStoreOptions options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  bool persistent_ = false;
  std::string movedAside_;
  Values pending_;  // written, not committed yet
  Values known_;  // last value read from or committed to the file; all values in memory
  std::function<void(std::string_view, std::int32_t)> committed_;
  std::chrono::steady_clock::time_point nextRetry_{};
  bool troubled_ = false;  // the last commit failed: say so when one works again
  std::bitset<256> readFailures_;
  std::bitset<256> writeFailures_;
};

}  // namespace sky::engine
