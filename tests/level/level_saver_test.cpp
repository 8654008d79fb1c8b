// The level record: "Button" at every start, "Levels" only ever grows.
#include <gtest/gtest.h>

#include "game/state/keys.h"
#include "tests/level/level_rig.h"

namespace {

namespace keys = skyhop::keys;

// Starts levels on a seeded store and checks what their start hooks write. Button takes the build
// index just started, while Levels becomes the larger of its old value and that index. The first
// test covers single starts from a table, the second a move from one level to another within one
// runtime.
TEST(LevelRecord, StartRecordsTheLevelAndRaisesTheHighestReached) {
  struct Case {
    int levelsBefore;  // -1: never written
    int start;  // build index started
    int levels, button;
  };
  const Case cases[] = {
      {-1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {9, 5, 9, 5}, {5, 5, 5, 5}, {3, 6, 6, 6}, {31, 6, 31, 6},
  };
  for (const Case& c : cases) {
    const std::string lvl = leveltest::fixture("outcome.json");
    // Extra scenes are appended after the rig's five, so Level5 and Level6 get build indices 5 and
    // 6.
    leveltest::LevelRig rig(lvl, {{"Level5", lvl}, {"Level6", lvl}});
    if (c.levelsBefore >= 0) rig.store.setInt(keys::kLevels, c.levelsBefore);
    rig.store.setInt(keys::kButton, 17);
    rig.open(c.start);
    EXPECT_EQ(rig.stored(keys::kButton), 17);  // written by the start hook, not at load
    rig.frame();
    EXPECT_EQ(rig.stored(keys::kLevels), c.levels) << c.levelsBefore << " then level " << c.start;
    EXPECT_EQ(rig.stored(keys::kButton), c.button) << c.levelsBefore << " then level " << c.start;
  }
}

TEST(LevelRecord, RestartingAndMovingOnRecordsEachStart) {
  const std::string lvl = leveltest::fixture("outcome.json");
  leveltest::LevelRig rig(lvl, {{"Level5", lvl}, {"Level6", lvl}});
  // Starting with the higher level makes the move to 5 lower Button while Levels stays at 6.
  rig.open(6);
  rig.frame();
  sky::sceneLoader().load(5);
  rig.frames(2);
  EXPECT_EQ(rig.sceneName(), "Level5");
  EXPECT_EQ(rig.stored(keys::kButton), 5);
  EXPECT_EQ(rig.stored(keys::kLevels), 6);
}

}  // namespace
