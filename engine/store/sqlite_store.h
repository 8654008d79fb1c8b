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
// Every setInt is its own committed transaction before it returns. A write
// that fails returns false and logs an error once per kind of failure.
//
// Opening never fails hard:
//   - a corrupt file (not a database, failing its quick check, or a progress
//     table of another shape) is renamed to <path>.corrupt-<UTC time> together
//     with its -wal/-shm/-journal files, a warning is logged and a fresh store
//     starts at <path>;
//   - a file that is busy (locked by another process past the busy timeout) or
//     cannot be opened (permissions, a directory, ...) is left alone, an error
//     is logged, and the session runs on an in-memory store whose progress is
//     not saved (it starts from the file's values when those could be read);
//   - a read-only file is used for reading; writes return false.
// Single-threaded: call it from the main thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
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
  // How long to wait for another connection's lock before calling the file
  // busy.
  int busyTimeoutMs = 3000;
  // Where diagnostics go; empty means sky::logInfo/logWarning/logError.
  StoreLogSink log;
};

class SqliteStore final : public ProgressStore {
 public:
  // Never returns null. If `error` is given it receives a one-line account of
  // anything that went wrong (moved aside, fallback, read-only), or is cleared.
  static std::unique_ptr<SqliteStore> open(const std::string& path,
                                           std::string* error = nullptr,
                                           SqliteStoreOptions options = {});
  // A store that lives only as long as the object; nothing is saved.
  static std::unique_ptr<SqliteStore> openInMemory(SqliteStoreOptions options = {});

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::int32_t getInt(std::string_view key) override;
  bool setInt(std::string_view key, std::int32_t value) override;

  // Every row, sorted by key (byte order), values read as getInt reads them.
  std::vector<std::pair<std::string, std::int32_t>> allValues();

  // True when writes are saved to the file at path() (false for the
  // in-memory fallback and for a read-only file).
  bool persistent() const { return persistent_; }
  const std::string& path() const { return path_; }
  // Where a corrupt file was moved on open; empty if none was.
  const std::string& movedAsidePath() const { return movedAside_; }

 private:
  SqliteStore(std::string path, SqliteStoreOptions options);
  // Takes ownership of db and prepares the statements; false if they could
  // not be prepared.
  bool adopt(sqlite3* db);
  void closeDb();
  // Switches to a fresh in-memory database, copying the rows of seedFrom when
  // it is given and readable. Returns how many rows were copied.
  int useMemory(sqlite3* seedFrom);
  void log(StoreLogLevel level, std::string_view line) const;

  std::string path_;
  SqliteStoreOptions options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  bool persistent_ = false;
  std::string movedAside_;
  std::bitset<256> readFailures_;
  std::bitset<256> writeFailures_;
};

}  // namespace sky::engine
