// Every level is beatable: its solution script (written by tools/levelbot)
// replays headless to a win within the level's time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {


int timeLimitOf(int level) {
  std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/scenes/level_" + (level < 10 ? "0" : "") +
                   std::to_string(level) + ".json");
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  for (const auto& o : doc["objects"])
    if (o.value("name", "") == "Managers")
      for (const auto& c : o["components"])
        if (c.value("type", "") == "PlayerManager") return c.value("timer", 0);
  return 0;
}

class LevelReplay : public ::testing::TestWithParam<int> {};

TEST_P(LevelReplay, SolutionWinsWithinTheLevelTime) {
  const int n = GetParam();
  char name[32];
  std::snprintf(name, sizeof name, "%02d", n);
  const int limit = timeLimitOf(n);
  ASSERT_GT(limit, 0) << "level " << name << " has no PlayerManager timer";
  skytest::SceneDir dir;
  const std::string script = std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_" + name + ".txt";
  const skytest::GameRun r =
      skytest::runGame("--headless --trace --scene Level" + std::string(name) + " --input " + script +
                       " --until-scene WinScene --frames " + std::to_string(limit * 60 + 600) + " --store " +
                       (dir.path() / "p.db").string());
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
  EXPECT_LE(frame, limit * 60L) << out;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelReplay, ::testing::Range(1, 31));

}  // namespace
