/*
 * Keeps integer progress values by key in an SQLite file, and carries on without the file when it
 * fails. open() tries the file, moves a corrupt one aside, and otherwise falls back to a store
 * held in memory; a null db_ marks that mode, where known_ is the whole store. With a file, a
 * write enters pending_ first and leaves it only after a transaction has committed, while known_
 * remembers values last read or saved. Reads therefore look in pending_, then in the file, and use
 * known_ if the file cannot be read.
 */
#include "engine/store/sqlite_store.h"

#include <sqlite3.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/log.h"

namespace sky::engine {
namespace {

namespace fs = std::filesystem;

// SQLite lets a TEXT PRIMARY KEY column hold NULL, so the loops that read the whole table skip
// such rows. checkShape() accepts just these two columns.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kGet = "SELECT value FROM progress WHERE key = ?1";
// One statement serves new and existing keys; excluded.value is the value the insert tried to
// store.
constexpr const char* kSet =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kAll = "SELECT key, value FROM progress ORDER BY key";

// close_v2 accepts null, and with statements still open it puts off the close until they are
// finalized instead of failing.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Extended result codes keep the primary code in the low byte: 266 is 256 + 10 and gives 10,
// SQLITE_IOERR. The result also serves as the index into the failure sets.
int primary(int rc) { return rc & 0xff; }

// The message of the failed call, with the OS reason when the OS had one.
std::string describe(sqlite3* db, int rc) {
  // Has to run before another call on db replaces the stored message. Without a handle only the
  // general text for the code is available.
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int sys = db != nullptr ? sqlite3_system_errno(db) : 0;
  // The OS error is added for these codes only; with others it may be left over from an earlier
  // call.
  switch (primary(rc)) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_READONLY:
      if (sys != 0) text += " (" + std::error_code(sys, std::generic_category()).message() + ")";
      break;
    default: break;
  }
  return text;
}

int execSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Steps a one-row statement and returns its first column as text ("" if no
// row).
int queryText(sqlite3* db, const char* sql, std::string& out) {
  out.clear();
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr st(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  // Further rows are dropped, so a quick_check with many findings yields just its first.
  if (rc == SQLITE_ROW) {
    if (const unsigned char* text = sqlite3_column_text(raw, 0)) out = reinterpret_cast<const char*>(text);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* st, int col) {
  const unsigned char* text = sqlite3_column_text(st, col);
  if (text == nullptr) return {};
  // The byte count is asked after the text because it describes that conversion. Using it keeps
  // NUL bytes inside a key, where a plain C string would end.
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

// The check's report spans lines; a log line must not.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  constexpr std::size_t kLimit = 160;
  if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
  return text;
}

// SQL names and types ignore case, so "KEY" matches "key".
bool sameName(const std::string& a, const char* b) { return sqlite3_stricmp(a.c_str(), b) == 0; }

// Rows edited by hand may hold anything; the game sees 32-bit integers.
std::int32_t columnInt32(sqlite3_stmt* st, int col) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // Values out of range are clamped and fractions cut toward zero: 3000000000 gives 2147483647 and
  // -2.9 gives -2. The range tests on a double come before the cast, which is undefined outside
  // the target range. Text, blobs and NULL read as 0.
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(st, col);
      if (v < lo) return lo;
      if (v > hi) return hi;
      return static_cast<std::int32_t>(v);
    }
    case SQLITE_FLOAT: {
      const double d = std::trunc(sqlite3_column_double(st, col));
      if (std::isnan(d)) return 0;
      if (d < lo) return lo;
      if (d > hi) return hi;
      return static_cast<std::int32_t>(d);
    }
    default: return 0;
  }
}

// Empty if the progress table (when present) has the fixed shape, else what
// is wrong with it.
int checkShape(sqlite3* db, bool& exists, std::string& problem) {
  // Two kinds of trouble are kept apart: an error code means SQLite could not answer, while
  // SQLITE_OK with a problem means the table has the wrong shape. A missing table is neither:
  // exists stays false and the problem stays empty.
  exists = false;
  problem.clear();
  sqlite3_stmt* raw = nullptr;
  // Views and indexes share a namespace with tables, so one named progress counts here; triggers
  // have their own.
  int rc = sqlite3_prepare_v2(db,
                              "SELECT type, coalesce(sql, '') FROM sqlite_master "
                              "WHERE name = 'progress' COLLATE NOCASE AND type <> 'trigger'",
                              -1, &raw, nullptr);
  StmtPtr master(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  if (rc == SQLITE_DONE) return SQLITE_OK;
  if (rc != SQLITE_ROW) return rc;
  exists = true;
  const std::string type = columnText(raw, 0);
  const std::string sql = columnText(raw, 1);
  if (type != "table") {
    problem = "'progress' is a " + type + ", not a table";
    return SQLITE_OK;
  }
  // Virtual tables are listed with type 'table' as well, so only the statement text tells them
  // apart. 14 is the length of the prefix.
  if (sqlite3_strnicmp(sql.c_str(), "CREATE VIRTUAL", 14) == 0) {
    problem = "'progress' is a virtual table";
    return SQLITE_OK;
  }

  rc = sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('progress')", -1, &raw,
                          nullptr);
  StmtPtr info(raw);
  if (rc != SQLITE_OK) return rc;
  std::string columns;
  int count = 0;
  bool keyOk = false;
  bool valueOk = false;
  // pk is the column's place in the primary key counted from 1, or 0 outside it. Declared types
  // must match apart from case: "integer" passes for value, "INT" does not.
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const std::string name = columnText(raw, 0);
    const std::string decl = columnText(raw, 1);
    const bool notNull = sqlite3_column_int(raw, 2) != 0;
    const int pk = sqlite3_column_int(raw, 3);
    columns += (count++ == 0 ? "" : ", ") + name + (decl.empty() ? "" : " " + decl);
    if (sameName(name, "key")) keyOk = sameName(decl, "TEXT") && pk == 1;
    if (sameName(name, "value")) valueOk = sameName(decl, "INTEGER") && notNull && pk == 0;
  }
  if (rc != SQLITE_DONE) return rc;
  if (count != 2 || !keyOk || !valueOk) {
    problem = "table 'progress' has columns (" + columns + "), expected (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
    return SQLITE_OK;
  }

  // Keys must compare byte for byte: a NOCASE key would merge "Levels" and
  // "levels".
  rc = sqlite3_prepare_v2(db,
                          "SELECT x.coll FROM pragma_index_list('progress') AS l, "
                          "pragma_index_xinfo(l.name) AS x WHERE l.origin = 'pk' AND x.key = 1",
                          -1, &raw, nullptr);
  StmtPtr coll(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    const std::string collation = columnText(raw, 0);
    if (!sameName(collation, "BINARY")) {
      problem = "column 'key' of table 'progress' uses collation " + collation + ", expected BINARY (case-sensitive)";
    }
    return SQLITE_OK;
  }
  if (rc != SQLITE_DONE) return rc;
  problem = "column 'key' of table 'progress' has no primary-key index";
  return SQLITE_OK;
}

enum class Outcome { Ok, Corrupt, Busy, Unavailable };

// Of the result codes, only the two that report damaged content lead to the file being moved. An
// unknown code counts as Unavailable and leaves the file in place.
Outcome classify(int rc) {
  switch (primary(rc)) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Outcome::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Outcome::Busy;
    default: return Outcome::Unavailable;
  }
}

// Result of one attemptOpen(). db may remain set after a failure so that open() can still read
// values through it, and reason may be set with Ok too, when the file turned out to be read-only.
struct Attempt {
  DbPtr db;
  Outcome outcome = Outcome::Ok;
  std::string reason;
  bool readOnly = false;
  bool tableReadable = false;  // a progress table of the right shape exists
  std::string note;  // worth a warning, but the store is usable
};

Attempt failed(Attempt a, int rc, const std::string& what) {
  a.outcome = classify(rc);
  a.reason = what + ": " + describe(a.db.get(), rc);
  return a;
}

// Checks before it changes: content and table shape are read first, and only then are the journal
// mode set and the table created. Corrupt makes open() move the file, so that outcome must be
// reached before anything of ours is written.
Attempt attemptOpen(const std::string& path, int busyTimeoutMs) {
  Attempt a;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A failed open usually still yields a handle, which carries the message and has to be closed.
  a.db.reset(raw);
  if (raw == nullptr) {
    a.outcome = Outcome::Unavailable;
    a.reason = "cannot open: out of memory";
    return a;
  }
  if (rc != SQLITE_OK) return failed(std::move(a), rc, "cannot open the file");
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyTimeoutMs);
  // Until the file is known good, closing must not fold its WAL into it: a
  // corrupt file is kept exactly as found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The file may have been edited by hand: no schema tricks.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

  std::string text;
  // Opening does not read the content yet, so a file that is no database shows up here first. A
  // sound file gives the single row "ok".
  rc = queryText(raw, "PRAGMA quick_check", text);
  if (rc != SQLITE_OK) return failed(std::move(a), rc, "cannot read the file");
  if (text != "ok") {
    a.outcome = Outcome::Corrupt;
    a.reason = "integrity check failed: " + oneLine(text);
    return a;
  }
  bool exists = false;
  rc = checkShape(raw, exists, text);
  if (rc != SQLITE_OK) return failed(std::move(a), rc, "cannot read the schema");
  // A table of the wrong shape is treated like damage, so open() sets the file aside and starts
  // afresh.
  if (!text.empty()) {
    a.outcome = Outcome::Corrupt;
    a.reason = text;
    return a;
  }
  a.tableReadable = exists;
  a.readOnly = sqlite3_db_readonly(raw, "main") == 1;

  if (!a.readOnly) {
    rc = queryText(raw, "PRAGMA journal_mode=WAL", text);
    if (primary(rc) == SQLITE_READONLY) {
      a.readOnly = true;
    } else if (rc != SQLITE_OK) {
      return failed(std::move(a), rc, "cannot set the journal mode");
    } else if (text != "wal") {
      a.note = "WAL journal not available here (journal mode is " + text + "); writes stay safe but are slower";
    }
  }
  // A commit in WAL mode survives a killed process even with NORMAL; FULL
  // also syncs the WAL on every commit so the last writes survive power loss
  // or an OS crash. The game writes a handful of values at event moments, so
  // one sync per write is affordable.
  rc = execSql(raw, "PRAGMA synchronous=FULL");
  if (rc != SQLITE_OK) return failed(std::move(a), rc, "cannot set synchronous mode");

  if (!a.readOnly) {
    // Taking the write lock here tells a file busy in another process apart
    // now, not at the first save.
    std::string why;
    rc = execSql(raw, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
      why = describe(raw, rc);
    } else {
      rc = execSql(raw, kCreateTable);
      if (rc == SQLITE_OK) rc = execSql(raw, "COMMIT");
      if (rc != SQLITE_OK) {
        why = describe(raw, rc);  // before the rollback replaces the message
        // Without this the connection could keep the write lock after a failed create or commit.
        execSql(raw, "ROLLBACK");
      }
    }
    if (primary(rc) == SQLITE_READONLY) {
      // Not yet a failure: an existing table can still be read, and the check below rejects the
      // file only if there is none.
      a.readOnly = true;
      a.reason = why;
    } else if (rc != SQLITE_OK) {
      a.outcome = classify(rc);
      a.reason = "cannot write to the file: " + why;
      return a;
    } else {
      a.tableReadable = true;
    }
  }
  if (!a.tableReadable) {
    a.outcome = Outcome::Unavailable;
    a.reason = "the file is read-only and holds no progress table";
    return a;
  }
  // The file has passed the checks, so closing may fold the WAL into it again.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return a;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool present(const std::string& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present too. An error reads
  // as absent instead of throwing.
  return fs::exists(fs::symlink_status(p, ec));
}

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// Renames path and its side files to <path>.corrupt-<UTC time>[-n]. The side
// files must go too: a stale WAL next to a fresh file would be replayed.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".corrupt-" + utcStamp();
  aside = base;
  // A rename would silently replace a file of that name, so the loop looks for a name that is free
  // together with its side names: base, then base-1, base-2 and so on. The stamp counts whole
  // seconds, so two moves within one second would collide without the suffix.
  for (int n = 1;; ++n) {
    bool taken = present(aside);
    for (const char* side : kSideFiles) taken = taken || present(aside + side);
    if (!taken) break;
    aside = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  // The main file goes first: if it cannot be moved, nothing has changed yet. A side file that
  // stays behind is only noted in error, and the result is still true.
  fs::rename(path, aside, ec);
  if (ec) {
    error = "cannot rename it to " + aside + ": " + ec.message();
    return false;
  }
  for (const char* side : kSideFiles) {
    if (!present(path + side)) continue;
    fs::rename(path + side, aside + side, ec);
    if (ec) error += "; could not move " + path + side + ": " + ec.message();
  }
  return true;
}

// A read-only connection for the values of a file that cannot be opened
// for writing: first as an ordinary reader, then (unless another program
// may be writing it) as an immutable file, with no locks and no -shm file,
// which a read-only folder or a full disk cannot give. Null when neither
// reads the progress table.
DbPtr openForReading(const std::string& path, bool allowImmutable) {
  std::string uri = "file:";
  for (const char c : path) {
    // These characters would end or alter the path inside a URI: "a?b" becomes "file:a%3Fb". The
    // buffer holds the percent sign, two hex digits and the NUL.
    if (c == '?' || c == '#' || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    // An immutable open takes no locks and does not watch for changes, so while another program
    // writes it could read a mixed state.
    if (!allowImmutable && std::strstr(query, "immutable") != nullptr) break;
    sqlite3* raw = nullptr;
    sqlite3_open_v2((uri + query).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbPtr db(raw);
    if (raw == nullptr) continue;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    bool exists = false;
    std::string problem;
    if (checkShape(raw, exists, problem) == SQLITE_OK && exists && problem.empty()) return db;
  }
  return nullptr;
}

// What keeps the file from being written, found by asking the system rather
// than trusting the last errno of a failed call (which may belong to a
// side file that simply is not there).
std::string whyUnwritable(const std::string& path) {
  // Looks from the file system down to the folder and the file, and returns the first obstacle. An
  // empty result means none was found, and the callers then make do with SQLite's own message.
  const fs::path parent = fs::path(path).parent_path();
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  struct statvfs vfs {};
  if (::statvfs(dir.c_str(), &vfs) == 0) {
    if ((vfs.f_flag & ST_RDONLY) != 0) return "the folder " + dir + " is on a read-only file system";
    if (vfs.f_bavail == 0) return "the disk holding " + dir + " is full";
  }
  if (::access(dir.c_str(), W_OK) != 0)
    return "the folder " + dir + " cannot be written (" + std::error_code(errno, std::generic_category()).message() +
           ")";
  // A file that does not exist yet is no obstacle, hence the F_OK test first.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
    return "the file cannot be written (" + std::error_code(errno, std::generic_category()).message() + ")";
  return {};
}

}  // namespace

SqliteStore::SqliteStore(std::string path, SqliteStoreOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

SqliteStore::~SqliteStore() {
  if (!pending_.empty() && persistent_ && db_ != nullptr) {
    // The last chance: closing may wait for the lock as opening did.
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    if (!writePending())
      log(StoreLogLevel::Error, "progress store " + path_ + ": " + std::to_string(pending_.size()) +
                                    (pending_.size() == 1 ? " value" : " values") +
                                    " of this session could not be saved");
  }
  closeDb();
}

// Statements go before their connection. The pointers are cleared and null is accepted, so
// adopt(), useMemory() and the destructor may each call this whatever state the store is in.
void SqliteStore::closeDb() {
  sqlite3_finalize(get_);
  sqlite3_finalize(set_);
  sqlite3_finalize(all_);
  get_ = set_ = all_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Owns db from the call on, also when it returns false: open() then reads the error message
// through db_. For a read-only file set_ stays null, and persistent_ has to be false so that
// writePending() is not reached.
bool SqliteStore::adopt(sqlite3* db) {
  closeDb();
  db_ = db;
  if (db_ == nullptr) return false;
  auto prep = [this](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  // A read-only file has no use for the write statement.
  return prep(kGet, &get_) && prep(kAll, &all_) && (sqlite3_db_readonly(db_, "main") == 1 || prep(kSet, &set_));
}

// Switches to memory mode: with db_ and get_ null, getInt() and setInts() work on known_. seedFrom
// is only borrowed, and its rows are copied before closeDb() runs. Returns the number of rows
// copied; a read error ends the copy with what was read so far.
int SqliteStore::useMemory(sqlite3* seedFrom) {
  int copied = 0;
  if (seedFrom != nullptr) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(seedFrom, "SELECT key, value FROM progress", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
        known_.insert_or_assign(columnText(st, 0), columnInt32(st, 1));
        ++copied;
      }
    }
    sqlite3_finalize(st);
  }
  closeDb();
  persistent_ = false;
  return copied;
}

// The path is only a label here: no SQLite connection is opened.
std::unique_ptr<SqliteStore> SqliteStore::openInMemory(SqliteStoreOptions options) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(":memory:", std::move(options)));
  store->useMemory(nullptr);
  return store;
}

// Returns a store on each path, even if it can only work in memory. *error ends up empty when
// there is nothing to report, and is also filled when a corrupt file was replaced by a fresh one,
// although that store saves normally.
std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& requested, std::string* error,
                                               SqliteStoreOptions options) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(requested, std::move(options)));
  std::string report;
  // Moves the store out, so its result must be returned at once. Without a seed it opens its own
  // reader, which lives until the values are copied; busy rules out the immutable way of reading.
  auto fallBack = [&](const std::string& reason, sqlite3* seedFrom, bool busy = false) {
    DbPtr reader;
    if (seedFrom == nullptr && !requested.empty()) {
      reader = openForReading(requested == ":memory:" ? "./:memory:" : requested, !busy);
      seedFrom = reader.get();
    }
    const int copied = store->useMemory(seedFrom);
    report = "progress store " + requested + ": " + reason +
             "; using a temporary in-memory store, progress of this session will NOT be saved";
    if (copied > 0) {
      report += " (it starts from the " + std::to_string(copied) + (copied == 1 ? " value" : " values") +
                " read from the file)";
    }
    store->log(StoreLogLevel::Error, report);
    if (error != nullptr) *error = report;
    return std::move(store);
  };

  if (requested.empty()) return fallBack("no path given", nullptr);
  // Plain file names only: never the special in-memory name.
  const std::string path = requested == ":memory:" ? "./:memory:" : requested;

  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return fallBack("cannot create directory " + parent.string() + ": " + ec.message(), nullptr);
  }

  Attempt a = attemptOpen(path, store->options_.busyTimeoutMs);
  if (a.outcome == Outcome::Corrupt) {
    a.db.reset();  // closed before it is renamed
    std::string aside;
    std::string moveError;
    if (!moveAside(path, aside, moveError)) {
      return fallBack("the file is corrupt (" + a.reason + ") and " + moveError, nullptr);
    }
    store->movedAside_ = aside;
    // substr(2) drops the "; " that moveAside() puts before its first side-file problem.
    report = "progress store " + requested + " is corrupt (" + a.reason + "); moved it aside to " + aside +
             (moveError.empty() ? "" : " (" + moveError.substr(2) + ")") + " and started a fresh store";
    store->log(StoreLogLevel::Warning, report);
    a = attemptOpen(path, store->options_.busyTimeoutMs);
    if (a.outcome == Outcome::Corrupt) a.outcome = Outcome::Unavailable;  // never move a second file
  }
  if (a.outcome == Outcome::Busy) {
    a.reason = "the file is busy, another program holds its lock (" + a.reason + ")";
  } else if (a.outcome == Outcome::Unavailable) {
    if (const std::string why = whyUnwritable(path); !why.empty()) a.reason = why + " (" + a.reason + ")";
  }
  // A connection whose table was found readable still serves as the seed, for instance when only
  // taking the write lock failed.
  if (a.outcome != Outcome::Ok)
    return fallBack(a.reason, a.tableReadable ? a.db.get() : nullptr, a.outcome == Outcome::Busy);

  // release() passes the connection to the store. On failure the message is copied into a string
  // before fallBack() closes that connection.
  if (!store->adopt(a.db.release())) {
    return fallBack("cannot prepare statements: " + std::string(sqlite3_errmsg(store->db_)), nullptr);
  }
  // From here on the lock is never waited for: a write the file does not
  // take at once stays pending.
  sqlite3_busy_timeout(store->db_, 0);
  store->persistent_ = !a.readOnly;
  if (!a.note.empty()) store->log(StoreLogLevel::Warning, "progress store " + requested + ": " + a.note);
  // The store stays usable: reads come from the file, and new values wait in pending_, where
  // getInt() finds them for the rest of the session.
  if (a.readOnly) {
    const std::string why = whyUnwritable(path);
    report = "progress store " + requested + " is read-only (" +
             (why.empty() ? "the file or its folder cannot be written" : why) +
             (a.reason.empty() ? "" : ": " + a.reason) + ")" +
             "; the game goes on, but progress of this session will NOT be saved";
    store->log(StoreLogLevel::Error, report);
  }
  if (error != nullptr) *error = report;
  return store;
}

void SqliteStore::log(StoreLogLevel level, std::string_view line) const {
  if (options_.log) {
    options_.log(level, line);
    return;
  }
  switch (level) {
    case StoreLogLevel::Info: sky::logInfo(line); break;
    case StoreLogLevel::Warning: sky::logWarning(line); break;
    case StoreLogLevel::Error: sky::logError(line); break;
  }
}

std::int32_t SqliteStore::getInt(std::string_view key) {
  // A waiting value is newer than the one in the file, so it wins even when the file can be read.
  if (auto p = pending_.find(key); p != pending_.end()) return p->second;
  const auto k = known_.find(key);
  const std::int32_t last = k == known_.end() ? 0 : k->second;
  if (get_ == nullptr) return last;
  // A null pointer would bind SQL NULL, not the empty key.
  const char* data = key.data() != nullptr ? key.data() : "";
  int rc = sqlite3_bind_text64(get_, 1, data, key.size(), SQLITE_STATIC, SQLITE_UTF8);
  std::int32_t value = 0;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(get_);
    // Becomes SQLITE_DONE so that finding a row and finding none both count as success below.
    // Without a row the value stays 0.
    if (rc == SQLITE_ROW) {
      value = columnInt32(get_, 0);
      rc = SQLITE_DONE;
    }
  }
  // The reset ends the read, which would otherwise stay open on the connection. SQLITE_STATIC left
  // the key bytes with the caller, so the binding is cleared before they can go away.
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  if (rc != SQLITE_DONE) {
    // One line per primary code, because repeated reads of a failing file would flood the log.
    if (!readFailures_.test(static_cast<std::size_t>(primary(rc)))) {
      readFailures_.set(static_cast<std::size_t>(primary(rc)));
      log(StoreLogLevel::Error, "progress store " + path_ + ": cannot read \"" + std::string(key) +
                                    "\", using the value last known: " + describe(db_, rc) +
                                    " (further failures of this kind are not logged)");
    }
    return last;
  }
  // A 0 for an unknown key is not stored: absence already means 0, so asking for missing keys does
  // not grow the map.
  if (k != known_.end())
    k->second = value;
  else if (value != 0)
    known_.emplace(std::string(key), value);
  return value;
}

// A second write before the save replaces the first: 3 and then 5 leaves only 5 to be written.
// known_ keeps the last saved or read value until the commit.
void SqliteStore::put(std::string_view key, std::int32_t value) {
  if (auto p = pending_.find(key); p != pending_.end())
    p->second = value;
  else
    pending_.emplace(std::string(key), value);
}

bool SqliteStore::setInt(std::string_view key, std::int32_t value) {
  const Value one{key, value};
  return setInts(std::span<const Value>(&one, 1));
}

// With a writable file the new values join those still waiting, and all of pending_ is written
// together. False means that nothing was saved, yet getInt() already returns the new values. In
// memory mode the result is true, since no file is expected to take them.
bool SqliteStore::setInts(std::span<const Value> values) {
  if (db_ == nullptr) {
    // In memory only: the write is all there is.
    for (const auto& [key, value] : values) {
      if (auto k = known_.find(key); k != known_.end())
        k->second = value;
      else
        known_.emplace(std::string(key), value);
      if (committed_) committed_(key, value);
    }
    return true;
  }
  for (const auto& [key, value] : values) put(key, value);
  if (!persistent_) return false;  // read-only: kept for this session, said once on open
  return writePending();
}

// Can be called often: it does nothing until the time set by the last failed write has passed.
void SqliteStore::retryPending() {
  if (pending_.empty() || !persistent_ || db_ == nullptr) return;
  if (std::chrono::steady_clock::now() < nextRetry_) return;
  writePending();
}

// Writes pending_ in one transaction, all or nothing, and empties it only after the commit; on
// failure the values stay for retryPending(). Callers first make sure that db_ is open and
// persistent_ is true, since set_ is not prepared otherwise.
bool SqliteStore::writePending() {
  int rc = execSql(db_, "BEGIN IMMEDIATE");
  // Will point at a key inside pending_, which must therefore stay unchanged until the message is
  // built.
  const char* failedKey = nullptr;
  std::int32_t failedValue = 0;
  if (rc == SQLITE_OK) {
    for (const auto& [key, value] : pending_) {
      rc = sqlite3_bind_text64(set_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, value);
      if (rc == SQLITE_OK) rc = sqlite3_step(set_);
      // The statement has to be reset before the next key can be bound; rc still holds the result
      // of the step.
      sqlite3_reset(set_);
      if (rc != SQLITE_DONE) {
        failedKey = key.c_str();
        failedValue = value;
        break;
      }
      rc = SQLITE_OK;
    }
    sqlite3_clear_bindings(set_);
    // If the commit itself fails, failedKey is still null and the message names no single value.
    if (rc == SQLITE_OK) rc = execSql(db_, "COMMIT");
  }
  if (rc == SQLITE_OK) {
    // Values are announced only once they are committed. committed_ must not write to this store:
    // a nested write would clear pending_ while this loop walks it.
    for (const auto& [key, value] : pending_) {
      if (auto k = known_.find(key); k != known_.end())
        k->second = value;
      else
        known_.emplace(key, value);
      if (committed_) committed_(key, value);
    }
    if (troubled_) {
      log(StoreLogLevel::Info, "progress store " + path_ + ": saving again; " + std::to_string(pending_.size()) +
                                   (pending_.size() == 1 ? " value that waited is" : " values that waited are") +
                                   " saved now");
      troubled_ = false;
      // Forgetting the failures lets the next spell of trouble be logged again.
      writeFailures_.reset();
    }
    pending_.clear();
    return true;
  }
  const std::string why = describe(db_, rc);  // before the rollback replaces the message
  // Autocommit is off only inside a transaction. A failed BEGIN started none, and SQLite may end
  // one itself on errors such as a full disk, so there can be nothing to roll back.
  if (!sqlite3_get_autocommit(db_)) execSql(db_, "ROLLBACK");
  troubled_ = true;
  nextRetry_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.retryIntervalMs);
  const int kind = primary(rc);
  if (!writeFailures_.test(static_cast<std::size_t>(kind))) {
    writeFailures_.set(static_cast<std::size_t>(kind));
    const std::string what = failedKey != nullptr
                                 ? "could not save \"" + std::string(failedKey) + "\" = " + std::to_string(failedValue)
                                 : std::string("could not save");
    // A lock is expected to pass, so it is only a warning; other kinds are errors and get the
    // cause that whyUnwritable() finds.
    if (kind == SQLITE_BUSY || kind == SQLITE_LOCKED) {
      log(StoreLogLevel::Warning, "progress store " + path_ + " is busy: another program holds its lock (" + why +
                                      "); the game goes on and saves its progress as soon as the file is free");
    } else {
      const std::string cause = whyUnwritable(path_);
      log(StoreLogLevel::Error, "progress store " + path_ + ": " + what + ": " + why +
                                    (cause.empty() ? "" : " (" + cause + ")") +
                                    "; progress is not being saved for now, the game goes on and tries again"
                                    " (further failures of this kind are not logged)");
    }
  }
  return false;
}

// Lays the waiting values over the saved ones, so a key that is in both shows its pending value.
// Reading the file does not update known_ here.
std::vector<std::pair<std::string, std::int32_t>> SqliteStore::allValues() {
  Values rows;
  if (all_ != nullptr) {
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
      if (sqlite3_column_type(all_, 0) == SQLITE_NULL) continue;
      rows.insert_or_assign(columnText(all_, 0), columnInt32(all_, 1));
    }
    if (rc != SQLITE_DONE && !readFailures_.test(static_cast<std::size_t>(primary(rc)))) {
      readFailures_.set(static_cast<std::size_t>(primary(rc)));
      log(StoreLogLevel::Error, "progress store " + path_ + ": cannot list the values: " + describe(db_, rc));
    }
    sqlite3_reset(all_);
    // A listing that broke off is dropped whole rather than passed on in part. known_ has only the
    // keys read or saved so far, so it may hold fewer than the file.
    if (rc != SQLITE_DONE) rows = known_;
  } else {
    rows = known_;
  }
  for (const auto& [key, value] : pending_) rows.insert_or_assign(key, value);
  return {rows.begin(), rows.end()};
}

}  // namespace sky::engine
