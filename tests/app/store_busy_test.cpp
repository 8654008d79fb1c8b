// Another program taking the store's lock while level 1 is played costs
// the game no frame time: its writes wait in memory, the run plays at its
// usual speed, says once that the store is busy, and saves everything when
// the lock goes (here while it closes).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/store/sqlite_store.h"
#include "tests/support/test_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs level 1's solution; `onFirstWrite` runs once the game has committed
// its first value (its store is open). Returns the seconds from then to the
// end of the run.
double playLevel(const std::string& store, const std::string& log, const std::function<void()>& onFirstWrite) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const std::string script = std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_01.txt";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    setenv("SKYHOP_STORE_WRITE_FD", std::to_string(fds[1]).c_str(), 1);
    execl(SKYHOP_HOOKED_BINARY, SKYHOP_HOOKED_BINARY, "--headless", "--scene", "1", "--input", script.c_str(),
          "--until-scene", "WinScene", "--store", store.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char c;
  if (read(fds[0], &c, 1) != 1) return -1;
  onFirstWrite();
  const auto start = Clock::now();
  while (read(fds[0], &c, 1) == 1) {
  }
  close(fds[0]);
  int st = 0;
  waitpid(child, &st, 0);
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(StoreBusy, ALockTakenDuringALevelStallsNoFrameAndLosesNoWrite) {
  skytest::SceneDir dir;
  const std::string log = (dir.path() / "log.txt").string();
  auto seeded = [&](const char* name) {
    const std::string path = (dir.path() / name).string();
    sky::engine::SqliteStore::open(path)->setInt("prefCoin", 100);
    return path;
  };
  const double free = playLevel(seeded("free.db"), log, [] {});
  ASSERT_GT(free, 0.0);
  const std::string store = seeded("held.db");

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
  // The game may be committing just then: try again every millisecond.
  sqlite3_busy_handler(
      other, [](void*, int n) { return usleep(1000) == 0 && n < 5000 ? 1 : 0; }, nullptr);
  std::thread release;
  bool early = false;
  const double held = playLevel(store, log, [&] {
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock came before the win: the level is played under it.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "SELECT count(*) FROM progress WHERE key = 'BestTime1'", -1, &st, nullptr);
    early = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
    sqlite3_finalize(st);
    // Held past the level's end; the game waits for it only as it closes.
    release = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(free * 1000) + 500));
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
  });
  if (release.joinable()) release.join();
  sqlite3_close(other);
  ASSERT_GT(held, 0.0);
  ASSERT_TRUE(early) << "the lock came after the win";
  // Each of the level's writes used to wait out the 3 s busy timeout.
  EXPECT_LT(held, free + 2.0) << "free " << free << " s, held " << held << " s";
  std::ifstream in(log);
  const std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t said = 0;
  for (auto at = out.find("is busy"); at != std::string::npos; at = out.find("is busy", at + 1)) ++said;
  EXPECT_EQ(said, 1u) << out;

  auto after = sky::engine::SqliteStore::open(store);
  EXPECT_GT(after->getInt("BestTime1"), 0);
  EXPECT_EQ(after->getInt("prefCoin"), 100 + after->getInt("LastWinStars"));
  EXPECT_EQ(after->getInt("WinUnpaid"), 0);
}

}  // namespace
