// A fresh player's first path through the real game binary: main menu,
// loading screen, character selection, level selection, level 1 (played by
// its solution), the win scene's next button, level 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/support/run_game.h"
#include "tests/support/test_runtime.h"

namespace {

// The same script must play through at any display rate.
class MainPath : public testing::TestWithParam<int> {};

TEST_P(MainPath, FreshStoreThroughMenusLevelOneAndTheNextLevel) {
  skytest::SceneDir dir;
  const skytest::GameRun r = skytest::runGame("--headless --trace --print-store --fps " + std::to_string(GetParam()) +
                                              " --input " + std::string(SKYHOP_TEST_DIR) +
                                              "/content/main_path.txt --store " + (dir.path() / "p.db").string());
  const std::string& out = r.out;
  EXPECT_EQ(r.status, 0) << out;
  std::size_t at = 0;
  for (const char* scene : {"scene Boot 0 ", "scene MainMenu ", "scene SelectionMenu ", "scene LevelSelection ",
                            "scene Level01 1 ", "scene WinScene ", "scene Level02 2 "}) {
    const auto next = out.find(scene, at);
    ASSERT_NE(next, std::string::npos) << "missing '" << scene << "' in order:\n" << out;
    at = next;
  }
  // Level 1 was won and level 2 started; the stars of level 1 were paid.
  EXPECT_NE(out.find("Button=2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Levels=2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("NextLevel=1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("prefCoin=0\n"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Rates, MainPath, testing::Values(30, 60, 144, 240));

}  // namespace
