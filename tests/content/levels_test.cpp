// Every level is beatable: its solution script (written by tools/levelbot)
// replays headless to a win within the level's time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

// Replays each level's solution at six display rates and checks that the win comes in time. The
// limit is read from the PlayerManager timer in the level's scene file, and it sets both the
// length of the run and the latest frame allowed for the win. The win frame is then parsed from
// the run's trace.
int timeLimitOf(int level) {
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/scenes/level_" + (level < 10 ? "0" : "") +
                   std::to_string(level) + ".json");
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  // Only top-level objects are searched; a Managers object nested under another would not be
  // found.
  for (const auto& o : doc["objects"])
    if (o.value("name", "") == "Managers")
      for (const auto& c : o["components"])
        if (c.value("type", "") == "PlayerManager") return c.value("timer", 0);
  // Zero means no timer was found, which the test rejects before it starts a run.
  return 0;
}

// The share of a solution's time with no direction held (waiting or riding).
double standingShare(int level) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d", level);
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_" + name + ".txt");
  double total = 0.0, still = 0.0;
  bool holding = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '+') continue;
    const double wait = std::stod(line.substr(1));
    total += wait;
    if (holding) still += wait;
    if (line.find("hold Horizontal") != std::string::npos) holding = line.back() == '0';
  }
  return total > 0.0 ? still / total : 1.0;
}

// Levels ask for running, not waiting: the bot stands still for at most a
// quarter of any level, and for at most 15 % in the median level.
TEST(LevelPace, TheBotStandsStillLittle) {
  std::vector<double> shares;
  for (int n = 1; n <= 30; ++n) {
    shares.push_back(standingShare(n));
    EXPECT_LE(shares.back(), 0.25) << "level " << n;
  }
  std::sort(shares.begin(), shares.end());
  EXPECT_LE(shares[(shares.size() - 1) / 2], 0.15);
}

// Execution rises, not only length: the hardest press of a stage is
// narrower than the stage before's, the last level's is near 120 ms, and
// no press anywhere asks for less than about 100 ms.
TEST(LevelPace, HardestPressNarrowsAcrossTheStagesAndStaysFair) {
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/windows.json");
  const nlohmann::json windows = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(windows.is_object());
  std::array<int, 3> medians{};
  for (int stage = 0; stage < 3; ++stage) {
    std::vector<int> ms;
    for (int n = stage * 10 + 1; n <= stage * 10 + 10; ++n) {
      char key[16];
      std::snprintf(key, sizeof key, "level_%02d", n);
      ASSERT_TRUE(windows.contains(key)) << key;
      ms.push_back(windows[key].value("narrowestMs", 0));
      EXPECT_GE(ms.back(), 100) << key;
    }
    std::sort(ms.begin(), ms.end());
    medians[static_cast<std::size_t>(stage)] = ms[ms.size() / 2];
  }
  EXPECT_GT(medians[0], medians[1]);
  EXPECT_GT(medians[1], medians[2]);
  EXPECT_LE(windows["level_30"].value("narrowestMs", 0), 140);
}

// Every level's solution at every display rate it may meet.
class LevelReplay : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LevelReplay, SolutionWinsWithinTheLevelTime) {
  const auto [n, fps] = GetParam();
  char name[32];
  std::snprintf(name, sizeof name, "%02d", n);
  const int limit = timeLimitOf(n);
  ASSERT_GT(limit, 0) << "level " << name << " has no PlayerManager timer";
  skytest::SceneDir dir;
  const std::string script = std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_" + name + ".txt";
  const skytest::GameRun r =
      skytest::runGame("--headless --trace --fps " + std::to_string(fps) + " --scene Level" + std::string(name) +
                       " --input " + script + " --until-scene WinScene --frames " + std::to_string((limit + 10) * fps) +
                       " --store " + (dir.path() / "p.db").string());
  const std::string& out = r.out;
  EXPECT_EQ(r.status, 0) << out;
  const auto at = out.find("scene WinScene ");
  ASSERT_NE(at, std::string::npos) << out;
  std::istringstream line(out.substr(at));
  std::string word, sceneName;
  int index = 0;
  long frame = 0;
  line >> word >> sceneName >> index >> word >> frame;
  // The win comes 0.6 s after the finish; the level's clock must not have run out.
  EXPECT_LE(frame, static_cast<long>(limit) * fps) << out;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelReplay,
                         ::testing::Combine(::testing::Range(1, 31), ::testing::Values(30, 60, 90, 120, 144, 240)),
                         [](const auto& info) {
                           // Gives readable test names such as Level7At30fps, using only
                           // characters gtest accepts.
                           return "Level" + std::to_string(std::get<0>(info.param)) + "At" +
                                  std::to_string(std::get<1>(info.param)) + "fps";
                         });

}  // namespace
