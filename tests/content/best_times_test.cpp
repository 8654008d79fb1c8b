// Best times through the real game binary and one store file across runs
// (each run a restart): written on a win, lowered only by a faster win,
// never touched by a loss.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

std::map<std::string, long> storeOf(const std::string& out) {
  std::map<std::string, long> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos || line.find(' ') != std::string::npos) continue;
    v[line.substr(0, eq)] = std::stol(line.substr(eq + 1));
  }
  return v;
}

TEST(BestTimes, KeptAcrossRestartsLoweredOnlyByAFasterWinAndNeverByALoss) {
  skytest::SceneDir dir;
  const std::string store = (dir.path() / "p.db").string();
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_01.txt");
  std::stringstream solution;
  solution << in.rdbuf();
  const std::string fast = dir.write("fast.txt", solution.str());
  // The same run, one second later off the start line.
  const std::string slow = dir.write("slow.txt", "+60 hold Horizontal 0\n" + solution.str());
  const std::string idle = dir.write("idle.txt", "+1 hold Horizontal 0\n");

  auto run = [&](const std::string& script, const char* until) {
    const skytest::GameRun r = skytest::runGame("--headless --trace --print-store --scene Level01 --input " + script +
                                                " --until-scene " + until + " --frames 6000 --store " + store);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(std::string("scene ") + until), std::string::npos) << r.out;
    return storeOf(r.out);
  };
  auto slowWin = run(slow, "WinScene");
  const long slowTime = slowWin["LastWinTime"];
  ASSERT_GT(slowTime, 1000);
  EXPECT_EQ(slowWin["BestTime1"], slowTime);

  auto fastWin = run(fast, "WinScene");
  EXPECT_EQ(fastWin["LastWinTime"], slowTime - 1000);  // 50 physics steps
  EXPECT_EQ(fastWin["BestTime1"], slowTime - 1000);

  auto slowAgain = run(slow, "WinScene");
  EXPECT_EQ(slowAgain["LastWinTime"], slowTime);
  EXPECT_EQ(slowAgain["BestTime1"], slowTime - 1000);

  auto loss = run(idle, "LoseScene");
  EXPECT_EQ(loss["LastWinTime"], slowTime);
  EXPECT_EQ(loss["BestTime1"], slowTime - 1000);
  EXPECT_EQ(loss.count("BestTime2"), 0u);
}

}  // namespace
