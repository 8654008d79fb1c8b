// The progress store against real files in a temporary directory.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/sqlite_store.h"
#include "engine/store/store_path.h"

namespace sky::engine {
namespace {

namespace fs = std::filesystem;

// Runs SqliteStore against real files: normal use, damaged, locked, unreadable and full storage,
// and a writer killed midway. StoreTest gives each test its own directory, short waits and a list
// of the log lines, while Shell is an independent connection that inspects, prepares or locks the
// same file. Tests that change rights, limits or mounts do so in a forked child, so the change
// ends with that process. Such a child reports its problems as text, because a gtest failure
// recorded there would not reach the parent. The last test checks only how the store's path is
// chosen.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A second connection, as the sqlite3 shell would open the file.
class Shell {
 public:
  explicit Shell(const std::string& path) {
    // sqlite3_open normally hands back a handle even when it fails, so the message can be read
    // here and the destructor still has something to close.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
  }
  // Closing rolls back a transaction that is still open, which also gives up its locks.
  ~Shell() { sqlite3_close(db_); }
  // A copy would close the same handle a second time.
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  void exec(const std::string& sql) {
    char* err = nullptr;
    // sqlite3_exec runs every statement in the string, so a lock and an insert can go in one call,
    // as in "BEGIN EXCLUSIVE; INSERT ...".
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (err != nullptr ? err : "?");
    }
    // Freeing a null pointer does nothing, so the success path needs no check.
    sqlite3_free(err);
  }
  // First column of the first row as text; "<none>" if there is no row.
  std::string text(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    } else if (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t != nullptr ? reinterpret_cast<const char*>(t) : "<null>";
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// One test compares this with the text in sqlite_master character by character, so even a change
// of spacing matters.
constexpr const char* kSchema = "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(std::size_t n, unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes in each
  // run.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

// <path>.corrupt-YYYYMMDDTHHMMSSZ
bool isAsideName(const std::string& aside, const std::string& path) {
  const std::string prefix = path + ".corrupt-";
  // The length is checked first, which keeps the indexes in the loop below within the string. The
  // 16 characters are 8 digits, T, 6 digits and Z.
  if (aside.size() != prefix.size() + 16 || aside.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = 0; i < 16; ++i) {
    const char c = aside[prefix.size() + i];
    // Position 8 must be T and position 15 Z; the others must be digits. Only the shape is
    // checked, so month 99 would pass.
    const bool ok = i == 8 ? c == 'T' : i == 15 ? c == 'Z' : c >= '0' && c <= '9';
    if (!ok) return false;
  }
  return true;
}

// Runs body in a forked child and returns what it reported: empty when all
// went well. The child never returns into the test runner.
std::string inChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string result = body();
    if (result.empty()) result = "ok";
    if (write(fds[1], result.data(), result.size()) < 0) _exit(2);
    // _exit skips exit handlers and the flushing of buffers copied from the parent, so the test
    // runner's output is not printed twice.
    _exit(0);
  }
  // The parent has to close its copy of the write end, or the read loop would never see the end of
  // the data.
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading to the end: a child with a long report could otherwise block on a
  // full pipe while the parent waits for it.
  waitpid(pid, &status, 0);
  // A child killed by a signal fails the first check, one that could not write its report the
  // second; what did arrive is kept in the message.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child died: " + out;
  return out == "ok" ? "" : out;
}

struct Logged {
  StoreLogLevel level;
  std::string line;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "skyhop-store-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real name afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      // Tests take rights away from files and folders, which would stop remove_all. The owner's
      // rights come back as each entry is visited, before the iterator steps into a folder.
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  SqliteStoreOptions options() {
    SqliteStoreOptions o;
    // Short enough that opening a file locked for the whole test does not slow the run much.
    o.busyTimeoutMs = 150;
    // Without a pause between tries, a test can free the disk or the lock and expect the very next
    // call to save.
    o.retryIntervalMs = 0;
    // The line is copied because a view may not outlive the call. The callback holds this, so a
    // store must be closed before the fixture goes.
    o.log = [this](StoreLogLevel level, std::string_view line) { logs_.push_back({level, std::string(line)}); };
    return o;
  }
  std::unique_ptr<SqliteStore> open(const std::string& path, std::string* error = nullptr) {
    return SqliteStore::open(path, error, options());
  }
  int count(StoreLogLevel level) const {
    int n = 0;
    for (const auto& l : logs_) n += l.level == level ? 1 : 0;
    return n;
  }
  std::string allLogs() const {
    std::string s;
    for (const auto& l : logs_) s += l.line + "\n";
    return s;
  }

  fs::path dir_;
  std::vector<Logged> logs_;
};

TEST_F(StoreTest, ValuesRoundTripByExactKeyAndSurviveReopen) {
  const std::string path = file("nested/dirs/progress.db");  // parents are created
  {
    // The store lives in this block so that it is closed before the file is opened again below.
    auto store = open(path);
    ASSERT_TRUE(store->persistent()) << allLogs();
    EXPECT_EQ(store->getInt("Levels"), 0);
    EXPECT_TRUE(store->setInt("Levels", 7));
    // Keys differ by case: "Levels" and "levels" hold separate values, and "LEVELS", never
    // written, reads as 0.
    EXPECT_TRUE(store->setInt("levels", -3));
    EXPECT_TRUE(store->setInt("max", kMax));
    EXPECT_TRUE(store->setInt("min", kMin));
    EXPECT_TRUE(store->setInt("", 1));
    EXPECT_TRUE(store->setInt("", 5));  // the empty key is a key, not NULL
    EXPECT_TRUE(store->setInt("Levels", 9));
    EXPECT_EQ(store->getInt("LEVELS"), 0);
  }
  auto store = open(path);
  EXPECT_EQ(store->getInt("Levels"), 9);
  EXPECT_EQ(store->getInt("levels"), -3);
  EXPECT_EQ(store->getInt("max"), kMax);
  EXPECT_EQ(store->getInt("min"), kMin);
  EXPECT_EQ(store->getInt(""), 5);
  using Rows = std::vector<std::pair<std::string, std::int32_t>>;
  // Rows come back in byte order of their keys: the empty key first, then capitals before small
  // letters.
  EXPECT_EQ(store->allValues(), (Rows{{"", 5}, {"Levels", 9}, {"levels", -3}, {"max", kMax}, {"min", kMin}}));
  EXPECT_TRUE(logs_.empty()) << allLogs();
}

TEST_F(StoreTest, FileIsThePlainTableTheShellSees) {
  const std::string path = file("progress.db");
  auto store = open(path);
  ASSERT_TRUE(store->setInt("prefCoin", 42));

  Shell shell(path);  // while the game still runs
  EXPECT_EQ(shell.text("SELECT sql FROM sqlite_master WHERE name = 'progress'"), kSchema);
  // The journal mode is recorded in the file, so a second connection sees the mode the store has
  // set.
  EXPECT_EQ(shell.text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(shell.text("SELECT value FROM progress WHERE key = 'prefCoin'"), "42");
  shell.exec("INSERT INTO progress VALUES('prefMoney', 5)");
  EXPECT_EQ(store->getInt("prefMoney"), 5);  // read each time, not cached
}

TEST_F(StoreTest, HandEditedValuesReadAsDocumented) {
  const std::string path = file("progress.db");
  struct Case {
    const char* literal;
    std::int32_t expected;
  };
  // Values beyond 32 bits stop at the nearest limit, so 5000000000 reads as 2147483647. Fractions
  // are cut towards zero, and 9e999 overflows to infinity and reads as the maximum. Plain text and
  // blobs give 0, but '12' gives 12, since the INTEGER column turns it into a number on insert.
  const Case cases[] = {
      {"5000000000", kMax},
      {"-5000000000", kMin},
      {"9223372036854775807", kMax},
      {"2147483647", kMax},
      {"3.9", 3},
      {"-3.9", -3},
      {"1e300", kMax},
      {"-1e300", kMin},
      {"9e999", kMax},
      {"'abc'", 0},
      {"x'0102'", 0},
      {"'12'", 12},
  };
  {
    // The rows come from the shell because setInt() takes only 32-bit integers. Its block ends
    // before the store opens the file.
    Shell shell(path);
    shell.exec(kSchema);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      shell.exec("INSERT INTO progress VALUES('k" + std::to_string(i) + "', " + cases[i].literal + ")");
    }
  }
  auto store = open(path);
  ASSERT_TRUE(store->persistent()) << allLogs();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(store->getInt("k" + std::to_string(i)), cases[i].expected) << cases[i].literal;
  }
  // Rows that read as 0 or are cut to a limit are still listed, not dropped.
  EXPECT_EQ(store->allValues().size(), std::size(cases));
}

TEST_F(StoreTest, CorruptFileIsMovedAsideKeptAndAFreshStoreBegins) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;  // expected in the log line
  };
  const Case cases[] = {
      {"random bytes with a WAL beside them",
       [](const std::string& p) {
         writeBytes(p, randomBytes(8192, 1));
         // The WAL belongs to the damaged file, so it has to move along with it under the matching
         // name.
         writeBytes(p + "-wal", randomBytes(1000, 2));
       },
       "not a database"},
      {"progress table with other columns",
       [](const std::string& p) {
         // This is a valid database whose table has the right name but the wrong columns, so only
         // a look at the schema can reject it.
         Shell s(p);
         s.exec("CREATE TABLE progress(name TEXT, amount REAL); INSERT INTO progress VALUES('Levels', 3)");
       },
       "columns (name TEXT, amount REAL)"},
      {"case-insensitive keys",
       [](const std::string& p) {
         Shell s(p);
         // Columns and types are right, but NOCASE would make "Levels" and "levels" one key.
         s.exec("CREATE TABLE progress(key TEXT PRIMARY KEY COLLATE NOCASE, value INTEGER NOT NULL)");
       },
       "collation NOCASE"},
      {"damaged page",
       [](const std::string& p) {
         {
           // The inner block closes the shell before the raw bytes are read and overwritten.
           Shell s(p);
           s.exec(kSchema);
           // 2000 rows spread the table over enough pages for one in the middle to be damaged.
           s.exec(
               "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
               "INSERT INTO progress SELECT 'key' || i, i FROM c");
         }
         std::string bytes = readBytes(p);
         ASSERT_GT(bytes.size(), 4u * 4096);
         // With pages of 4096 bytes this overwrites bytes 8192 to 12287, the third page. The
         // header in the first page stays whole, so the file still opens and only the integrity
         // check finds the damage.
         bytes.replace(2 * 4096, 4096, std::string(4096, '\xab'));
         writeBytes(p, bytes);
       },
       "integrity check failed"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs_.clear();
    const std::string path = file("store" + std::to_string(n++) + ".db");
    c.make(path);
    // The bytes are taken before open(), which renames the file and puts a fresh one in its place.
    const std::string original = readBytes(path);
    const bool hadWal = fs::exists(path + "-wal");
    const std::string originalWal = hadWal ? readBytes(path + "-wal") : "";

    std::string error;
    auto store = open(path, &error);
    const std::string aside = store->movedAsidePath();
    EXPECT_TRUE(isAsideName(aside, path)) << aside;
    EXPECT_EQ(readBytes(aside), original);
    if (hadWal) {
      EXPECT_EQ(readBytes(aside + "-wal"), originalWal);
    }
    ASSERT_EQ(count(StoreLogLevel::Warning), 1) << allLogs();
    EXPECT_EQ(logs_.size(), 1u) << allLogs();
    EXPECT_NE(logs_[0].line.find(path), std::string::npos) << logs_[0].line;
    EXPECT_NE(logs_[0].line.find(aside), std::string::npos) << logs_[0].line;
    EXPECT_NE(logs_[0].line.find(c.reason), std::string::npos) << logs_[0].line;
    // The caller's error string carries the same text as the log, even though the store it gets
    // back is usable.
    EXPECT_EQ(error, logs_[0].line);

    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("Levels"), 0);
    EXPECT_TRUE(store->setInt("Levels", 2));
    // The old store is closed first: in a plain assignment open() would run while the old one
    // still held the file.
    store.reset();
    store = open(path);
    EXPECT_EQ(store->getInt("Levels"), 2);
    // The replacement file is sound, so a second start must move nothing aside.
    EXPECT_EQ(store->movedAsidePath(), "");
  }
}

TEST_F(StoreTest, BusyFileIsReportedLeftAloneAndTheSessionRunsInMemory) {
  for (const bool wal : {false, true}) {
    SCOPED_TRACE(wal ? "WAL journal" : "rollback journal");
    logs_.clear();
    const std::string path = file(wal ? "wal.db" : "rollback.db");
    Shell other(path);
    other.exec(kSchema);
    if (wal) other.exec("PRAGMA journal_mode=WAL");
    other.exec("INSERT INTO progress VALUES('Levels', 4)");
    // An exclusive transaction blocks readers under a rollback journal but only writers under WAL.
    // That is why the store can still start from Levels = 4 in the WAL case and sees 0 in the
    // other.
    other.exec("BEGIN EXCLUSIVE; INSERT INTO progress VALUES('pending', 1)");
    const std::string before = readBytes(path);

    std::string error;
    auto store = open(path, &error);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->movedAsidePath(), "");
    ASSERT_EQ(count(StoreLogLevel::Error), 1) << allLogs();
    EXPECT_EQ(logs_.size(), 1u) << allLogs();
    const std::string& line = logs_[0].line;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find("locked"), std::string::npos) << line;
    EXPECT_NE(line.find("NOT be saved"), std::string::npos) << line;
    EXPECT_EQ(error, line);
    // Where the file could still be read the session starts from its values.
    EXPECT_EQ(store->getInt("Levels"), wal ? 4 : 0);
    // A session in memory answers true here although nothing reaches the file; persistent() is
    // what tells the two apart.
    EXPECT_TRUE(store->setInt("Levels", 5));
    EXPECT_EQ(store->getInt("Levels"), 5);
    store.reset();

    EXPECT_EQ(readBytes(path), before);
    other.exec("COMMIT");
    store = open(path);
    ASSERT_TRUE(store->persistent()) << allLogs();
    // The file keeps its own 4: the session's 5 lived in memory and must not turn up later.
    EXPECT_EQ(store->getInt("Levels"), 4);
    EXPECT_EQ(store->getInt("pending"), 1);
  }
}

TEST_F(StoreTest, UnopenablePathIsReportedAndLeftAlone) {
  fs::create_directories(file("a-directory.db/inside"));
  writeBytes(file("a-file"), "data");
  // The first path is itself a directory; the second has a plain file where its parent folder
  // would have to be.
  for (const std::string& path : {file("a-directory.db"), file("a-file/progress.db")}) {
    SCOPED_TRACE(path);
    logs_.clear();
    auto store = open(path);
    EXPECT_FALSE(store->persistent());
    ASSERT_EQ(count(StoreLogLevel::Error), 1) << allLogs();
    EXPECT_NE(logs_[0].line.find(path), std::string::npos) << logs_[0].line;
    EXPECT_TRUE(store->setInt("Levels", 3));
    EXPECT_EQ(store->getInt("Levels"), 3);
  }
  EXPECT_TRUE(fs::is_directory(file("a-directory.db/inside")));
  EXPECT_EQ(readBytes(file("a-file")), "data");
  // Only the two prepared entries remain, so nothing was renamed or created beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(StoreTest, PermissionsAreRespected) {
  // Unreadable: left alone, session in memory. Read-only file: values read,
  // the session's writes kept in memory, said once. A writable file in a
  // read-only folder (no WAL side files can be made): the session starts
  // from the file's values.
  const std::string unreadable = file("unreadable.db");
  const std::string readOnly = file("ro/progress.db");
  const std::string inReadOnlyFolder = file("rofolder/progress.db");
  fs::create_directories(file("ro"));
  for (const std::string& p : {unreadable, readOnly}) {
    Shell s(p);
    s.exec(kSchema);
    s.exec("INSERT INTO progress VALUES('prefCoin', 77)");
  }
  {
    auto store = open(inReadOnlyFolder);  // the game's own file: WAL mode
    store->setInt("prefCoin", 100);
  }
  // The last connection to close removes the WAL side files. The case needs them gone, so that
  // opening the file would have to create them in a folder that forbids it.
  ASSERT_FALSE(fs::exists(inReadOnlyFolder + "-shm"));
  const std::string unreadableBytes = readBytes(unreadable);
  // mkdtemp makes the directory private to its owner, and the child below may run as another user
  // who has to pass through it.
  fs::permissions(dir_, fs::perms(0755));
  fs::permissions(unreadable, fs::perms::none);
  fs::permissions(readOnly, fs::perms(0444));
  fs::permissions(file("ro"), fs::perms(0555));
  fs::permissions(file("rofolder"), fs::perms(0555));

  const std::string result = inChild([&]() -> std::string {
    // Root ignores permission bits, so the child gives it up. The group must change first, because
    // after setuid the process may no longer do so.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "skip";
    std::string problems;
    {
      logs_.clear();
      auto store = open(unreadable);
      if (store->persistent()) problems += "unreadable file used; ";
      if (count(StoreLogLevel::Error) != 1) problems += "unreadable: logs " + allLogs() + "; ";
      if (store->movedAsidePath() != "") problems += "unreadable file moved; ";
      if (!store->setInt("prefCoin", 1) || store->getInt("prefCoin") != 1) problems += "no memory fallback; ";
    }
    {
      logs_.clear();
      auto store = open(readOnly);
      if (store->persistent()) problems += "read-only file said to be saved; ";
      if (store->getInt("prefCoin") != 77) problems += "read-only file not read; ";
      // Unlike the unreadable file, this one reports each write as not saved, yet the values read
      // back so that play goes on.
      if (store->setInt("prefCoin", 1)) problems += "write to read-only file reported as saved; ";
      if (store->setInt("prefMoney", 2)) problems += "second write reported as saved; ";
      if (store->getInt("prefCoin") != 1 || store->getInt("prefMoney") != 2) problems += "play does not advance; ";
      // Two refused writes must add nothing to the one error logged on open.
      if (count(StoreLogLevel::Error) != 1 || allLogs().find("NOT be saved") == std::string::npos)
        problems += "read-only: expected one error on open, got " + allLogs();
    }
    {
      logs_.clear();
      auto store = open(inReadOnlyFolder);
      if (store->persistent()) problems += "file in a read-only folder said to be saved; ";
      if (store->getInt("prefCoin") != 100) problems += "file in a read-only folder not read: " + allLogs();
      if (allLogs().find("cannot be written (Permission denied)") == std::string::npos)
        problems += "read-only folder: the message does not say why: " + allLogs();
      store->setInt("prefCoin", 113);
      if (store->getInt("prefCoin") != 113) problems += "read-only folder: play does not advance; ";
    }
    return problems;
  });
  // The skip has to be declared in the parent, since the child can only pass text back.
  if (result == "skip") GTEST_SKIP() << "cannot drop root to test permissions";
  EXPECT_EQ(result, "");
  // Reading the bytes needs the right that was taken away above.
  fs::permissions(unreadable, fs::perms::owner_read);
  EXPECT_EQ(readBytes(unreadable), unreadableBytes);
  // The three entries are unreadable.db, ro and rofolder, so no copy or replacement was left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
  EXPECT_EQ(Shell(readOnly).text("SELECT value FROM progress WHERE key = 'prefCoin'"), "77");
}

TEST_F(StoreTest, WriteTheDiskRefusesIsKeptReadBackAndSavedWhenSpaceReturns) {
  const std::string path = file("progress.db");
  const std::string result = inChild([&]() -> std::string {
    // Writing past RLIMIT_FSIZE raises a signal that ends the process by default. Ignored, it lets
    // the write fail with an error, which the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    auto store = open(path);
    if (!store->setInt("a", 1)) return "first write failed";
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered, so an ordinary user may raise it again to this value.
    const rlim_t unlimited = limit.rlim_cur;
    // The disk is "full": the WAL cannot grow.
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(path + "-wal"));
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string problems;
    if (store->setInt("a", 2)) problems += "write past the limit reported as saved; ";
    if (store->setInts({{"b", 3}, {"d", 5}})) problems += "second write past the limit reported as saved; ";
    if (store->getInt("a") != 2 || store->getInt("b") != 3) problems += "the game does not see its own writes; ";
    // The waiting values are a, b and d. The new value of a counts once, although its older value
    // 1 is already in the file.
    if (store->pendingCount() != 3) problems += "expected 3 values waiting; ";
    if (count(StoreLogLevel::Error) != 1) problems += "expected one error, got: " + allLogs();
    store->retryPending();  // still full: nothing more is said
    if (count(StoreLogLevel::Error) != 1) problems += "a retry said it again: " + allLogs();
    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_FSIZE, &limit);
    // A write that succeeds also saves what was waiting, so all four values are on disk after it.
    if (!store->setInt("c", 4)) problems += "write after space came back failed; ";
    if (store->pendingCount() != 0) problems += "values still waiting; ";
    if (count(StoreLogLevel::Info) != 1) problems += "no word that saving works again: " + allLogs();
    return problems;
  });
  EXPECT_EQ(result, "");
  auto store = open(path);
  ASSERT_TRUE(store->persistent()) << allLogs();
  EXPECT_EQ(store->getInt("a"), 2);
  EXPECT_EQ(store->getInt("b"), 3);
  EXPECT_EQ(store->getInt("c"), 4);
  EXPECT_EQ(store->getInt("d"), 5);
}

TEST_F(StoreTest, AnotherProgramsLockNeverStallsAWrite) {
  const std::string path = file("progress.db");
  SqliteStoreOptions o = options();
  o.busyTimeoutMs = 2000;  // what opening and closing would wait
  o.retryIntervalMs = 0;
  auto store = SqliteStore::open(path, nullptr, o);
  ASSERT_TRUE(store->setInt("Levels", 1));
  Shell other(path);
  other.exec("BEGIN EXCLUSIVE; INSERT INTO progress VALUES('theirs', 7)");

  const auto start = std::chrono::steady_clock::now();
  for (std::int32_t i = 0; i < 20; ++i) {
    // Each write fails at once and replaces the waiting value of the same key, so 19 is what
    // remains of the twenty.
    EXPECT_FALSE(store->setInt("coins", i));
    store->retryPending();
  }
  EXPECT_FALSE(store->setInts({{"BestTime1", 900}, {"Levels", 2}}));
  const auto waited = std::chrono::steady_clock::now() - start;
  // 22 writes that each waited for the lock would take 44 s.
  EXPECT_LT(waited, std::chrono::seconds(1));
  EXPECT_EQ(store->getInt("coins"), 19);
  EXPECT_EQ(store->getInt("Levels"), 2);
  // Twenty writes, twenty retries and one batch all failed, but only one warning may be logged for
  // the whole wait.
  ASSERT_EQ(count(StoreLogLevel::Warning), 1) << allLogs();
  EXPECT_NE(allLogs().find("is busy"), std::string::npos) << allLogs();
  // Under WAL a reader is not blocked by the lock and sees the last committed value.
  EXPECT_EQ(Shell(path).text("SELECT value FROM progress WHERE key = 'Levels'"), "1");

  other.exec("COMMIT");
  // One retry after the lock is gone has to save all three waiting keys.
  store->retryPending();
  EXPECT_EQ(store->pendingCount(), 0u);
  EXPECT_EQ(count(StoreLogLevel::Info), 1) << allLogs();
  EXPECT_EQ(store->getInt("theirs"), 7);  // the other program's value is read too
  Shell after(path);
  EXPECT_EQ(after.text("SELECT value FROM progress WHERE key = 'coins'"), "19");
  EXPECT_EQ(after.text("SELECT value FROM progress WHERE key = 'BestTime1'"), "900");
  EXPECT_EQ(after.text("SELECT value FROM progress WHERE key = 'Levels'"), "2");
}

TEST_F(StoreTest, WritesLeftWaitingAreSavedOnCloseWhenTheLockIsFreed) {
  const std::string path = file("progress.db");
  SqliteStoreOptions o = options();
  // Far longer than the 50 ms for which the lock is held below, so a slow machine does not fail
  // the test.
  o.busyTimeoutMs = 5000;
  auto store = SqliteStore::open(path, nullptr, o);
  auto other = std::make_unique<Shell>(path);
  other->exec("BEGIN EXCLUSIVE");
  // The write returns at once despite the long timeout; the value waits inside the store.
  EXPECT_FALSE(store->setInt("prefCoin", 40));
  // The lock goes while the store closes, within its busy timeout.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    other->exec("COMMIT");
  });
  // Closing blocks until the lock goes, so the commit has to come from another thread.
  store.reset();
  // The thread uses the other connection, so it must end before that connection is closed.
  release.join();
  other.reset();
  EXPECT_EQ(Shell(path).text("SELECT value FROM progress WHERE key = 'prefCoin'"), "40");
}

// In a mount namespace of its own, on a small tmpfs: a full disk and a
// read-only mount, as a phone's storage may be.
std::string onSmallTmpfs(const fs::path& dir, const std::function<std::string()>& body) {
  return inChild([&]() -> std::string {
    // A mount namespace needs privileges; where they are lacking, a user namespace of its own can
    // grant them. If both are refused, the test is skipped.
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "skip";
    // Marking every mount private keeps the mounts made below from spreading to the rest of the
    // system.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip";
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") != 0) return "skip";
    return body();
  });
}

TEST_F(StoreTest, FullDiskAndReadOnlyMountStartFromTheFilesValuesAndSayWhy) {
  const fs::path mnt = dir_ / "mnt";
  fs::create_directories(mnt);
  const std::string path = (mnt / "progress.db").string();
  const std::string result = onSmallTmpfs(mnt, [&]() -> std::string {
    {
      auto store = open(path);
      // Leaving the block closes the store, so the read-only remount does not meet an open writer.
      if (!store->persistent() || !store->setInt("prefCoin", 100)) return "cannot make the store";
    }
    std::string problems;
    // Read-only mount.
    if (mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return "skip";
    {
      logs_.clear();
      auto store = open(path);
      if (store->persistent()) problems += "read-only mount said to be saved; ";
      if (store->getInt("prefCoin") != 100) problems += "read-only mount: not read: " + allLogs();
      if (allLogs().find("read-only file system") == std::string::npos)
        problems += "read-only mount: the message does not say so: " + allLogs();
      store->setInt("prefCoin", 113);
      if (store->getInt("prefCoin") != 113) problems += "read-only mount: play does not advance; ";
    }
    if (mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT, nullptr) != 0) return "cannot remount";
    // Full disk: a filler takes every free block.
    {
      std::ofstream filler(mnt / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      // The loop ends with the first block that does not fit. The file keeps its space after it is
      // closed, until it is removed below.
      while (filler.write(block.data(), block.size())) {
      }
    }
    {
      logs_.clear();
      auto store = open(path);
      if (store->getInt("prefCoin") != 100) problems += "full disk: not read: " + allLogs();
      store->setInt("prefCoin", 113);
      if (store->getInt("prefCoin") != 113) problems += "full disk: play does not advance; ";
      if (allLogs().find("is full") == std::string::npos)
        problems += "full disk: the message does not say so: " + allLogs();
      // On a full disk the store may open as persistent or fall back to memory. Only a persistent
      // one can be expected to save its waiting value once the filler is gone.
      const bool persistent = store->persistent();
      fs::remove(mnt / "filler");
      store->retryPending();
      if (persistent && store->pendingCount() != 0) problems += "full disk: not saved once space came back; ";
    }
    return problems;
  });
  if (result == "skip") GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(result, "");
}

TEST_F(StoreTest, KilledWriterLosesNoWriteThatReturned) {
  // Not seeded by a constant: each run kills the writer at another moment, to hit different stages
  // of a write.
  std::mt19937 gen(std::random_device{}());
  int reportedTotal = 0;
  for (int run = 0; run < 10; ++run) {
    const std::string path = file("kill" + std::to_string(run) + ".db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto store = SqliteStore::open(path, nullptr, options());
      for (std::int32_t i = 0;; ++i) {
        // The value follows from the key, k0 = -7 and k5 = 8, so any reported key can be checked
        // without a list of values.
        if (!store->setInt("k" + std::to_string(i), i * 3 - 7)) _exit(3);
        // The number is sent only after setInt() has returned, so each number the parent reads
        // stands for a write that must survive. A last write may be saved but not reported, which
        // is fine.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    // With the parent's write end closed, the read loop below ends once the killed child's end is
    // gone too.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(10, 60)(gen)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Codes 3 and 4 mean that the store or the pipe refused a write, which would make the run say
    // nothing about being killed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

    std::vector<std::int32_t> reported;
    std::int32_t i;
    while (read(fds[0], &i, sizeof i) == sizeof i) reported.push_back(i);
    close(fds[0]);
    reportedTotal += static_cast<int>(reported.size());

    auto store = open(path);
    ASSERT_TRUE(store->persistent()) << allLogs();
    // Files left by a killed writer must be recovered in place, not taken for damaged ones.
    EXPECT_EQ(store->movedAsidePath(), "");
    for (std::int32_t k : reported) {
      ASSERT_EQ(store->getInt("k" + std::to_string(k)), k * 3 - 7) << "run " << run << " key " << k;
    }
  }
  // A run may be killed before its first report, but if all ten were, the checks above would have
  // tested nothing.
  EXPECT_GT(reportedTotal, 0) << "the writer never got a write done";
}

TEST(StorePath, FollowsTheBaseDirectoryRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty, relative or unset xdg value falls back to the home directory, and without a home the
  // file goes into the current directory under a name of its own.
  const Case cases[] = {
      {"/data", "/home/p", "/data/skyhop/progress.db"},
      {"", "/home/p", "/home/p/.local/share/skyhop/progress.db"},
      {"relative/dir", "/home/p", "/home/p/.local/share/skyhop/progress.db"},
      {nullptr, "/home/p", "/home/p/.local/share/skyhop/progress.db"},
      {nullptr, "", "./skyhop-progress.db"},
      {nullptr, nullptr, "./skyhop-progress.db"},
  };
  for (const Case& c : cases) {
    // A null pointer stands for an unset variable. Streaming it directly would be undefined, so
    // the message prints "(unset)".
    EXPECT_EQ(storePathFor(c.xdg, c.home), c.expected)
        << (c.xdg != nullptr ? c.xdg : "(unset)") << " / " << (c.home != nullptr ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace sky::engine
