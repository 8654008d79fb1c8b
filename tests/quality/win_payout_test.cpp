// A won level's stars reach the wallet exactly once, whenever the game is
// killed between the finish and the win scene: the game replays level 1's
// solution and is killed right after frame k, for every third k of that
// window, and right after its nth committed value, for every value from the
// win to its payout; the next two starts must show the stars paid once if the win
// had been recorded, and not at all if it had not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/store/sqlite_store.h"
#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

constexpr std::int32_t kSeedCoins = 100;

std::map<std::string, long long> storedNumbers(const std::string& out) {
  std::map<std::string, long long> values;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    try {
      values[line.substr(0, eq)] = std::stoll(line.substr(eq + 1));
    } catch (const std::exception&) {
    }
  }
  return values;
}

pid_t startKilledRun(const std::string& store, const std::string& script, const char* killVar, int at) {
  const pid_t child = fork();
  if (child == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    setenv(killVar, std::to_string(at).c_str(), 1);
    execl(SKYHOP_HOOKED_BINARY, SKYHOP_HOOKED_BINARY, "--headless", "--scene", "1", "--input", script.c_str(),
          "--until-scene", "WinScene", "--store", store.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

TEST(WinPayout, AKillAtAnyFrameAfterTheFinishPaysTheStarsExactlyOnce) {
  auto sink = sky::setLogSink([](sky::LogLevel, std::string_view) {});
  skytest::SceneDir dir;
  const std::string script = std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_01.txt";
  auto seed = [&](const std::string& path) {
    auto s = sky::engine::SqliteStore::open(path);
    ASSERT_TRUE(s->setInt("prefCoin", kSeedCoins));
  };

  // Where the win scene comes up, which values it commits, what it pays.
  const std::string whole = (dir.path() / "whole.db").string();
  const std::string writes = (dir.path() / "writes.txt").string();
  seed(whole);
  const auto run =
      skytest::runGame("--headless --scene 1 --input " + script +
                           " --until-scene WinScene --trace --print-store --store " + whole + " 3>" + writes,
                       "SKYHOP_STORE_WRITE_FD=3 ", skytest::kHookedGame);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto at = run.out.find("scene WinScene ");
  ASSERT_NE(at, std::string::npos) << run.out;
  const int winFrame = std::stoi(run.out.substr(run.out.find("frame ", at) + 6));
  const long long stars = storedNumbers(run.out)["LastWinStars"];
  ASSERT_GT(stars, 0);
  EXPECT_EQ(storedNumbers(run.out)["prefCoin"], kSeedCoins + stars);
  int winWrite = 0, paidWrite = 0;
  {
    std::ifstream in(writes);
    std::string key;
    long long value = 0;
    for (int n = 1; in >> key >> value; ++n) {
      if (key == "LastWinTime" && winWrite == 0) winWrite = n;
      if (key == "WinUnpaid" && value == 0 && winWrite > 0 && paidWrite == 0) paidWrite = n;
    }
  }
  ASSERT_GT(winWrite, 0);
  ASSERT_GT(paidWrite, winWrite);

  struct Kill {
    const char* var;
    int at;
  };
  std::vector<Kill> kills;
  // The finish is touched about 0.6 s (36 frames) before the win is taken;
  // the store changes only at commits, each of which has a kill of its own
  // below, so every third frame of the window is enough here.
  for (int k = winFrame - 45; k <= winFrame + 1; k += 3) kills.push_back({"SKYHOP_KILL_AFTER_FRAME", k});
  for (int n = winWrite - 3; n <= paidWrite + 1; ++n) kills.push_back({"SKYHOP_KILL_AFTER_WRITE", n});
  std::vector<std::string> stores;
  for (std::size_t i = 0; i < kills.size(); ++i) {
    stores.push_back((dir.path() / ("k" + std::to_string(i) + ".db")).string());
    seed(stores.back());
  }
  // A few at a time: each run mostly waits for the disk.
  constexpr std::size_t kAtOnce = 4;
  for (std::size_t i = 0; i < kills.size(); i += kAtOnce) {
    std::vector<pid_t> children;
    for (std::size_t j = i; j < i + kAtOnce && j < kills.size(); ++j)
      children.push_back(startKilledRun(stores[j], script, kills[j].var, kills[j].at));
    for (pid_t c : children) {
      int st = 0;
      waitpid(c, &st, 0);
    }
  }

  int recordedNotPaid = 0, notWon = 0;
  for (std::size_t i = 0; i < kills.size(); ++i) {
    SCOPED_TRACE(std::string(kills[i].var) + "=" + std::to_string(kills[i].at));
    const std::string& path = stores[i];
    bool won = false;
    {
      auto s = sky::engine::SqliteStore::open(path);
      ASSERT_TRUE(s->persistent());
      won = s->getInt("BestTime1") > 0;
      if (won && s->getInt("prefCoin") == kSeedCoins) ++recordedNotPaid;
      if (!won) ++notWon;
    }
    const long long expected = kSeedCoins + (won ? stars : 0);
    for (int start = 0; start < 2; ++start) {
      const auto again =
          skytest::runGame("--headless --until-scene MainMenu --frames 600 --print-store --store " + path);
      ASSERT_EQ(again.status, 0) << again.out;
      auto v = storedNumbers(again.out);
      EXPECT_EQ(v["prefCoin"], expected) << "start " << start + 1;
      EXPECT_EQ(v["WinUnpaid"], 0);
      if (won) {
        EXPECT_EQ(v["EarnedCoin"], 0);
      }
    }
  }
  // Kills fell on both sides of the win, and between the win and its payout.
  EXPECT_GT(notWon, 0);
  EXPECT_GT(recordedNotPaid, 0);
  sky::setLogSink(sink);
}

}  // namespace
