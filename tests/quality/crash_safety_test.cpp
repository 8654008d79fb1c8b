// Killing the game at random moments while it writes the store loses no
// write that had returned: the game reports each committed write on a
// pipe, the test kills it with SIGKILL, then opens the store and finds
// every reported value (or a later one) there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/log_sink.h"
#include "engine/store/sqlite_store.h"
#include "tests/support/test_runtime.h"

namespace {

// Opens the shop and presses the "get money" button on every frame: each
// press raises the money balance and writes it.
std::string writeScript(const skytest::SceneDir& dir) {
  std::string s = "scene MainMenu\n+2 click Canvas/Shop\n";
  for (int i = 0; i < 3000; ++i) s += "+1 click Canvas/SalePanel/GetMoney\n";
  return dir.write("writes.txt", s);
}

TEST(CrashSafety, KilledGameKeepsEveryWriteThatReturned) {
  auto sink = sky::setLogSink([](sky::LogLevel, std::string_view) {});
  skytest::SceneDir dir;
  const std::string script = writeScript(dir);
  std::mt19937 rng(12345);
  int runsWithWrites = 0;
  for (int run = 0; run < 12; ++run) {
    const std::string store = (dir.path() / ("p" + std::to_string(run) + ".db")).string();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      setenv("SKYHOP_STORE_WRITE_FD", fd.c_str(), 1);
      execl(SKYHOP_HOOKED_BINARY, SKYHOP_HOOKED_BINARY, "--headless", "--input", script.c_str(), "--store",
            store.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Wait for the first write (start-up time differs between builds), then
    // kill at a random moment of the writing.
    std::string reported;
    char buf[4096];
    if (const ssize_t n = read(fds[0], buf, sizeof buf); n > 0) reported.append(buf, static_cast<std::size_t>(n));
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 400)(rng)) * 1000);
    kill(child, SIGKILL);
    int st = 0;
    waitpid(child, &st, 0);
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) reported.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);

    // The last reported value of each key; money only grows in this path.
    std::map<std::string, long long> last;
    std::istringstream in(reported);
    std::string key;
    long long value = 0;
    while (in >> key >> value) last[key] = value;
    if (!last.empty()) ++runsWithWrites;

    auto opened = sky::engine::SqliteStore::open(store);
    EXPECT_TRUE(opened->persistent());
    EXPECT_TRUE(opened->movedAsidePath().empty()) << "the store was found corrupt after a kill";
    for (const auto& [k, v] : last) {
      if (k == "prefMoney")
        EXPECT_GE(opened->getInt(k), v) << "run " << run;
      else
        EXPECT_EQ(opened->getInt(k), v) << k << " in run " << run;
    }
  }
  EXPECT_EQ(runsWithWrites, 12);
  sky::setLogSink(sink);
}

}  // namespace
