// Both of the bot's routes through every level replay to a win: the main
// route takes the stars and the time the level table says, and the star
// route takes every star of the level, optional routes included, at the
// lowest and the highest display rate.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

// Plays recorded input scripts through headless game runs and compares what each run prints with
// the level's entry in stats.json. The replay helper starts one run with a store of its own and
// picks the win frame and the coin total out of the output. Both start at -1, so a run that never
// reaches the win scene fails the checks for a positive frame.
struct Replay {
  int status = -1;
  long winFrame = -1;
  int coins = -1;
  std::string out;
};

Replay replay(const std::string& level, const std::string& script, int fps) {
  skytest::SceneDir dir;
  const skytest::GameRun r =
      skytest::runGame("--headless --trace --print-store --fps " + std::to_string(fps) + " --scene Level" + level +
                       " --input " + script + " --until-scene WinScene --frames " + std::to_string(600 * fps) +
                       " --store " + (dir.path() / "p.db").string());
  Replay out;
  out.status = r.status;
  out.out = r.out;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("scene WinScene ", 0) == 0) out.winFrame = std::stol(line.substr(line.rfind(' ') + 1));
    if (line.rfind("prefCoin=", 0) == 0) out.coins = std::stoi(line.substr(9));
  }
  return out;
}

class LevelRoutes : public ::testing::TestWithParam<int> {};

TEST_P(LevelRoutes, MainRouteMatchesTheTableAndTheStarRouteTakesEveryStar) {
  char name[8];
  std::snprintf(name, sizeof name, "%02d", GetParam());
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/stats.json");
  // With exceptions off, a missing or broken file parses to a discarded value, which the is_object
  // check turns into a test failure.
  const nlohmann::json stats = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(stats.is_object());
  const nlohmann::json& st = stats["level_" + std::string(name)];
  const std::string base = std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_" + name;
  const Replay main = replay(name, base + ".txt", 60);
  EXPECT_EQ(main.status, 0) << main.out;
  ASSERT_GT(main.winFrame, 0) << main.out;
  // The frame count is divided by the replay's own 60 fps; the tolerance of 0.2 s is 12 frames.
  EXPECT_NEAR(main.winFrame / 60.0, st.value("botSeconds", 0.0), 0.2) << "the level table's bot time is stale";
  EXPECT_EQ(main.coins, st.value("mainStars", -1)) << main.out;

  for (int fps : {30, 240}) {
    const Replay all = replay(name, base + ".stars.txt", fps);
    EXPECT_EQ(all.status, 0) << fps << " fps\n" << all.out;
    EXPECT_GT(all.winFrame, 0) << fps << " fps\n" << all.out;
    EXPECT_EQ(all.coins, st.value("totalStars", -1)) << fps << " fps\n" << all.out;
  }
}

// Range leaves out its end, so this runs levels 1 to 30.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelRoutes, ::testing::Range(1, 31));

}  // namespace
