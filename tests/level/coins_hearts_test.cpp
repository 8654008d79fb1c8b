// The in-level coin counter and the hearts.
#include <gtest/gtest.h>

#include "game/level/game_manager.h"
#include "game/level/player_manager.h"
#include "game/state/keys.h"
#include "tests/level/level_rig.h"

namespace {

using skyhop::GameManager;
using skyhop::PlayerManager;
namespace keys = skyhop::keys;

// Calls the coin and heart methods of GameManager directly on a small scene and reads the outcome
// from the label, the stored values, the hearts' active flags and PlayerManager::gameOver. Each
// test opens the level and runs a frame before touching anything. Losing a heart takes effect at
// once, but ending the level comes after a delay, so those tests step frames before they read the
// flag.
TEST(LevelCoins, CounterStartsAtZeroAndEachStarIsShownAndStoredUnderBothKeys) {
  leveltest::LevelRig rig(leveltest::fixture("outcome.json"));
  rig.open();
  rig.frame();
  auto* text = rig.get<sky::TextLabel>("Canvas/Coins");
  EXPECT_EQ(text->text, "Coins : 0");
  auto* gm = GameManager::instance.get();
  ASSERT_EQ(gm, rig.get<GameManager>("Managers"));
  for (int i = 1; i <= 3; ++i) {
    gm->earnCoin();
    EXPECT_EQ(text->text, "Coins : " + std::to_string(i));
    EXPECT_EQ(rig.stored(keys::kEarnedCoin), i);
    EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), i);
  }
  EXPECT_EQ(gm->CointCount, 3);
}

class LevelHearts : public ::testing::Test {
 protected:
  LevelHearts() : rig(leveltest::fixture("outcome.json")) {
    rig.open();
    rig.frame();
  }
  sky::SceneObject* heart(int i) { return rig.find("Canvas/Hearts/H" + std::to_string(i)); }
  void set(bool a, bool b, bool c) {
    heart(0)->setActive(a);
    heart(1)->setActive(b);
    heart(2)->setActive(c);
  }
  // Reads each heart's own flag, which ignores an inactive parent, and goes through the scene
  // objects, not GameManager's list.
  std::array<bool, 3> shown() { return {heart(0)->activeSelf(), heart(1)->activeSelf(), heart(2)->activeSelf()}; }
  GameManager* gm() { return rig.get<GameManager>("Managers"); }
  leveltest::LevelRig rig;
};

TEST(LevelHeartTable, EachStateHidesTheNextHeartOrEndsTheLevel) {
  struct Case {
    std::array<bool, 3> before, after;
    bool endsLevel;
  };
  const Case cases[] = {
      {{true, true, true}, {false, true, true}, false},     {{false, true, true}, {false, false, true}, false},
      {{false, false, true}, {false, false, false}, false}, {{false, false, false}, {false, false, false}, true},
      {{true, false, true}, {true, false, true}, false},  // outside the table: nothing
      {{true, true, false}, {true, true, false}, false},    {{false, true, false}, {false, true, false}, false},
  };
  for (const Case& c : cases) {
    // A new level for each case, so the one that ends its level does not leave the next starting
    // from an ended one.
    leveltest::LevelRig r(leveltest::fixture("outcome.json"));
    r.open();
    r.frame();
    for (int i = 0; i < 3; ++i) r.find("Canvas/Hearts/H" + std::to_string(i))->setActive(c.before[i]);
    r.get<GameManager>("Managers")->HeartLosed();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(r.find("Canvas/Hearts/H" + std::to_string(i))->activeSelf(), c.after[i])
          << "case " << c.before[0] << c.before[1] << c.before[2] << " heart " << i;
    // Long enough for a pending end to arrive, so a flag still down here means that no end was
    // started.
    r.frames(45);
    EXPECT_EQ(PlayerManager::gameOver, c.endsLevel) << "case " << c.before[0] << c.before[1] << c.before[2];
  }
}

TEST_F(LevelHearts, FourthLossEndsTheLevelAfterSevenTenths) {
  for (int i = 0; i < 3; ++i) gm()->HeartLosed();
  EXPECT_EQ(shown(), (std::array<bool, 3>{false, false, false}));
  // These 30 frames and the 41 below make 71 since the third loss, longer than the delay, so an
  // end wrongly started by that loss would show up before the fourth one's is due.
  rig.frames(30);
  EXPECT_FALSE(PlayerManager::gameOver);  // hiding the last heart does not end the level
  gm()->HeartLosed();
  // The delay of 0.7 s is 42 frames at 60 a second: the flag is still down after 41 and up by 43.
  rig.frames(41);
  EXPECT_FALSE(PlayerManager::gameOver);
  rig.frames(2);
  EXPECT_TRUE(PlayerManager::gameOver);
  rig.frame();
  EXPECT_FALSE(rig.get<PlayerManager>("Managers")->enabled());
}

TEST_F(LevelHearts, AHeartUnderAnInactiveParentCountsAsHidden) {
  rig.find("Canvas/Hearts")->setActive(false);
  gm()->HeartLosed();  // all three count as hidden: the level ends
  // The loss goes by what is visible in the scene, yet leaves the heart's own flag as it was.
  EXPECT_TRUE(heart(0)->activeSelf());
  rig.frames(45);
  EXPECT_TRUE(PlayerManager::gameOver);
}

TEST_F(LevelHearts, FewerThanThreeHeartsNeverReadsPastTheList) {
  gm()->hearts.resize(2);
  // Two shown and one hidden is a row of the table above that changes nothing, so all three scene
  // objects stay active.
  gm()->HeartLosed();  // entry 2 is missing, so counts as hidden: outside the table
  EXPECT_EQ(shown(), (std::array<bool, 3>{true, true, true}));
  gm()->hearts.clear();
  // With an empty list every entry counts as hidden, the same state as having no hearts left, so
  // this call starts the end of the level.
  gm()->HeartLosed();
  rig.frames(45);
  EXPECT_TRUE(PlayerManager::gameOver);
}

}  // namespace
