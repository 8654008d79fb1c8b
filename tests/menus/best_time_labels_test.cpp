// Best times on the real win scene and level grid.
#include "game/state/best_times.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
namespace keys = skyhop::keys;
namespace best_times = skyhop::best_times;

// Hundredths are cut off, not rounded: 12349 ms reads 12.34 s, and 59999 stays 59.99 s instead of
// becoming 60.00. From 60000 on the text changes to minutes, with the seconds padded to two
// digits, so 65320 gives 1:05.32.
TEST(MenusBestTimes, TimeTexts) {
  const std::pair<int, const char*> cases[] = {
      {0, "0.00 s"},      {20, "0.02 s"},     {12349, "12.34 s"}, {59999, "59.99 s"},
      {60000, "1:00.00"}, {65320, "1:05.32"}, {-5, "0.00 s"},     {2147483647, "35791:23.64"}};
  for (const auto& [ms, want] : cases) EXPECT_EQ(best_times::text(ms), want) << ms;
  EXPECT_EQ(best_times::keyFor(7), "BestTime7");
  // Level numbers 0 and 31 have no best time, so they get an empty key.
  EXPECT_EQ(best_times::keyFor(0), "");
  EXPECT_EQ(best_times::keyFor(31), "");
}

// The new-best mark comes from the last time being equal to the stored best, as with 11200 and
// 11200. Two zeros are equal as well, but stand for no time, so both labels stay blank.
TEST(MenusBestTimes, WinSceneShowsTheRunAndTheBest) {
  const struct {
    int last, best;
    const char* wantTime;
    const char* wantBest;
  } cases[] = {
      {12340, 11200, "Time 12.34 s", "Best 11.20 s"},
      {11200, 11200, "Time 11.20 s", "Best 11.20 s  New best!"},
      {0, 0, "", ""},  // a store from before best times
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantTime);
    EconRig rig;
    // This number picks whose best is shown. Level 4's 1000 would read 1.00 s if the scene looked
    // one level too far.
    rig.seed(keys::kNextLevel, 3);
    rig.seed(best_times::kLastWinTime, c.last);
    rig.seed(best_times::keyFor(3).c_str(), c.best);
    rig.seed(best_times::keyFor(4).c_str(), 1000);  // another level's best is not shown
    rig.open("WinScene");
    rig.frame();
    EXPECT_EQ(rig.text("Canvas/RunTime"), c.wantTime);
    EXPECT_EQ(rig.text("Canvas/BestTime"), c.wantBest);
  }
}

// Won and the check mark follow a recorded time, not the level count: levels 1, 3 and 4 lie below
// the stored 5, yet read Open.
TEST(MenusBestTimes, GridShowsEachWonLevelsBestAndClaimsNoOtherWin) {
  EconRig rig;
  rig.seed(keys::kLevels, 5);
  rig.seed(best_times::keyFor(2).c_str(), 65320);
  rig.seed(best_times::keyFor(5).c_str(), 9000);  // won, and still the current level
  rig.seed(best_times::keyFor(4).c_str(), -7);  // hand-edited: no best
  rig.open("LevelSelection");
  rig.frame();
  // The fixed zero in the path makes this good for levels 1 to 9 only.
  auto button = [](int n) { return std::string("Canvas/Pager/Content/Page1/Level0") + std::to_string(n); };
  EXPECT_TRUE(rig.shown(button(2) + "/Best"));
  EXPECT_EQ(rig.text(button(2) + "/Best"), "1:05.32");
  EXPECT_EQ(rig.text(button(2) + "/Pass/Text"), "Won");
  EXPECT_TRUE(rig.shown(button(2) + "/Pass/Check"));
  EXPECT_TRUE(rig.shown(button(5) + "/Best"));
  EXPECT_EQ(rig.text(button(5) + "/Best"), "9.00 s");
  for (int n : {1, 3, 4}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(rig.shown(button(n) + "/Best"));
    EXPECT_TRUE(rig.shown(button(n) + "/Pass"));
    EXPECT_EQ(rig.text(button(n) + "/Pass/Text"), "Open");
    EXPECT_FALSE(rig.shown(button(n) + "/Pass/Check"));
  }
}

}  // namespace
