// A player's way through the real menu scenes, driven by an input script:
// main menu, loading screen, skin choice, level grid, a level, the result.
#include "game/economy/coin_manager.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
namespace keys = skyhop::keys;

TEST(MenusPlaythrough, FromTheMainMenuIntoALevelAndOnFromTheWinScene) {
  RigOptions o;
  // The wait of 40 before Level12 leaves the pager time to glide to the second page, where that
  // button sits.
  o.script =
      "+2 click Canvas/Play\n"
      "scene SelectionMenu\n"
      "+2 click Canvas/Next\n"
      "+1 click Canvas/Next\n"
      "+1 click Canvas/Button0/Play\n"
      "scene LevelSelection\n"
      "+2 click Canvas/NextPage\n"
      "+40 click Canvas/Pager/Content/Page2/Level12\n"
      "scene Level12\n";
  EconRig rig(o);
  rig.seed(keys::kPlayerPolice, 1);
  // Level 12 must be below the stored highest level, or its button would be locked and the script
  // would never reach the level.
  rig.seed(keys::kLevels, 14);
  rig.open("MainMenu");
  ASSERT_GT(rig.runUntil([&] { return rig.sceneName() == "Level12"; }, 400), 0);
  // Two presses of Next move the choice from skin 0 to skin 2; the win scene further down must
  // show that same skin.
  EXPECT_EQ(rig.stored(keys::kPlayerSelection), 2);
  EXPECT_EQ(rig.rt->exitStatus(), 0);

  // The level was won with 3 stars (as the level would store them).
  rig.seed(keys::kButton, 12);
  rig.seed(keys::kEarnedCoin, 3);
  sky::sceneLoader().load("WinScene");
  rig.frames(2);
  ASSERT_EQ(rig.sceneName(), "WinScene");
  EXPECT_EQ(rig.text("Canvas/Settlement"), "Earned Coins : 3");
  // No coins were seeded, so the balance is just the 3 earned ones.
  EXPECT_EQ(rig.text("Canvas/CoinText"), "3");
  EXPECT_TRUE(rig.shown("Skins/Skin2"));
  EXPECT_FALSE(rig.shown("Skins/Skin0"));
  rig.click("Canvas/Next");
  // The win scene goes on from the level stored under kButton: 12 + 1 = 13.
  EXPECT_EQ(rig.sceneName(), "Level13");
}

TEST(MenusPlaythrough, MainMenuSettingsAndAchievementsAreWired) {
  EconRig rig;
  rig.seed(keys::kLevels, 4);
  rig.seed(keys::kPrefCoin, 10);
  rig.open("MainMenu");
  rig.frame();
  rig.click("Canvas/Settings");
  ASSERT_TRUE(rig.shown("Canvas/SettingsPanel"));
  // Nothing was stored for the sound, so it starts as OFF and the first press stores 1.
  EXPECT_EQ(rig.text("Canvas/SettingsPanel/Sound/State"), "OFF");
  rig.click("Canvas/SettingsPanel/Sound");
  EXPECT_EQ(rig.stored(keys::kSound), 1);
  EXPECT_EQ(rig.text("Canvas/SettingsPanel/Sound/State"), "ON");
  EXPECT_EQ(rig.get<sky::TextLabel>("Canvas/SettingsPanel/Sound/State")->icon.path, "pictures/icon_sound_on.png");
  rig.click("Canvas/SettingsPanel/Achievements");
  ASSERT_TRUE(rig.shown("Canvas/AchievementsPanel"));
  // "Levels" 4 passes Rookie (above 1) and Beginner (above 3) only.
  EXPECT_TRUE(rig.shown("Canvas/AchievementsPanel/Rookie/Claim"));
  EXPECT_TRUE(rig.shown("Canvas/AchievementsPanel/Beginner/Claim"));
  EXPECT_FALSE(rig.shown("Canvas/AchievementsPanel/SemiPro/Claim"));
  rig.click("Canvas/AchievementsPanel/Beginner/Claim");
  // The Beginner claim pays 8 coins: 10 + 8 = 18, both in the store and on the label.
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 18);
  EXPECT_EQ(rig.text("Canvas/CoinText"), "18");
  EXPECT_TRUE(rig.shown("Canvas/AchievementsPanel/Beginner/Earned"));
  rig.click("Canvas/AchievementsPanel/Close");
  EXPECT_FALSE(rig.shown("Canvas/AchievementsPanel"));
  // The settings panel stayed open beneath the achievements, so it is closed separately.
  rig.click("Canvas/SettingsPanel/Close");
  EXPECT_FALSE(rig.shown("Canvas/SettingsPanel"));
}

// Each achievement's text names the level whose opening unlocks it (a start
// of that level, or a win of the one before): reaching that level opens the
// claim, the level before does not.
TEST(MenusPlaythrough, AchievementTextsSayWhichLevelToReach) {
  for (const char* name : {"Rookie", "Beginner", "SemiPro", "Pro", "Extreme"}) {
    SCOPED_TRACE(name);
    const std::string row = std::string("Canvas/AchievementsPanel/") + name;
    int level = 0;
    {
      EconRig rig;
      rig.open("MainMenu");
      rig.frame();
      const std::string text = rig.text(row + "/RewardText");
      // The prefix is 12 characters long, which is where the number is read from below. Checking
      // it first keeps std::stoi from throwing on some other text.
      ASSERT_EQ(text.rfind("Reach level ", 0), 0u) << text;
      level = std::stoi(text.substr(12));
    }
    // The level comes from the text itself, so text and rule are held together: for "Reach level
    // 4", Levels 3 must keep the claim closed and 4 must open it.
    for (int levels : {level - 1, level}) {
      EconRig rig;
      rig.seed(keys::kLevels, levels);
      rig.open("MainMenu");
      rig.frame();
      // The panel is never opened here, so the button's own active flag is read rather than
      // whether it can be seen.
      EXPECT_EQ(rig.find(row + "/Claim")->activeSelf(), levels == level) << "Levels " << levels;
    }
  }
}

}  // namespace
