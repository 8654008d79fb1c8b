// The level grid of the real level selection scene: which buttons open, how
// each one looks, starting a level and skipping one.
#include <limits>
#include <string>

#include "game/economy/coin_manager.h"
#include "game/menus/level_grid.h"
#include "platform/ads.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
namespace keys = skyhop::keys;

// Pages hold ten levels, hence the subtraction before dividing: level 10 gives 9 / 10 + 1 = page 1
// and level 11 gives page 2. The level number is padded to two digits, as in Level05.
std::string buttonPath(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "Level%02d", level);
  return "Canvas/Pager/Content/Page" + std::to_string((level - 1) / 10 + 1) + "/" + name;
}

// One letter per level: L locked, C current, P passed, - none of them shown;
// lower case when the button cannot be pressed.
std::string gridLook(const EconRig& rig) {
  std::string s;
  for (int n = 1; n <= 30; ++n) {
    const std::string p = buttonPath(n);
    const bool locked = rig.shown(p + "/Locked"), now = rig.shown(p + "/Now"), pass = rig.shown(p + "/Pass");
    char c = locked ? 'L' : now ? 'C' : pass ? 'P' : '-';
    // The three markers exclude each other, so two at once give a question mark, which matches no
    // expected string.
    if ((locked + now + pass) > 1) c = '?';
    // Only the letters have a lower case: a dash or question mark looks the same whether or not
    // the button can be pressed.
    if (!rig.get<sky::UiButton>(p)->interactable()) c = static_cast<char>(std::tolower(c));
    s += c;
  }
  return s;
}

// A stored 5 gives four passed levels, level 5 as current and 25 locked. A stored 1 shows level 1
// as passed with no current level, unlike 0, where level 1 is current.
TEST(MenusGrid, UnlockAndDisplayRulesForEachHighestLevel) {
  const std::string locked29(29, 'l');
  const struct {
    int levels;
    bool write;
    std::string want;
  } cases[] = {
      {0, false, "C" + locked29},
      {0, true, "C" + locked29},
      {1, true, "P" + locked29},
      {5, true, "PPPPC" + std::string(25, 'l')},
      {30, true, std::string(29, 'P') + "C"},
      // Outside 0..30 the scene's flags stay: every level is open.
      {31, true, std::string(30, 'P')},
      {-1, true, "-" + std::string(29, 'P')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Levels " + std::to_string(c.levels));
    EconRig rig;
    // Without the write the key is absent, which must look the same as a stored 0.
    if (c.write) rig.seed(keys::kLevels, c.levels);
    rig.open("LevelSelection");
    rig.frame();
    EXPECT_EQ(gridLook(rig), c.want);
  }
}

// With 5 stored, levels 1, 5 and 6 stand for the three states: passed is yellow, current green and
// locked white. The state's own caption takes the same colour as the number.
TEST(MenusGrid, LabelColoursFollowTheState) {
  EconRig rig;
  rig.seed(keys::kLevels, 5);
  rig.open("LevelSelection");
  rig.frame();
  EXPECT_EQ(rig.get<sky::TextLabel>(buttonPath(1) + "/Number")->color, sky::Color::yellow());
  EXPECT_EQ(rig.get<sky::TextLabel>(buttonPath(1) + "/Pass/Text")->color, sky::Color::yellow());
  EXPECT_EQ(rig.get<sky::TextLabel>(buttonPath(5) + "/Number")->color, sky::Color::green());
  EXPECT_EQ(rig.get<sky::TextLabel>(buttonPath(5) + "/Now/Text")->color, sky::Color::green());
  EXPECT_EQ(rig.get<sky::TextLabel>(buttonPath(6) + "/Number")->color, sky::Color::white());
}

TEST(MenusGrid, ALevelButtonStartsItsLevelAtFullSpeedWithoutTheBanner) {
  EconRig rig;
  rig.seed(keys::kLevels, 9);
  rig.open("LevelSelection");
  rig.frame();
  auto banner = sky::adsService().lastBanner();
  ASSERT_TRUE(banner);
  // Time is stopped on purpose, so that the scale of 1 at the end can only come from starting the
  // level.
  sky::gameClock().setTimeScale(0.0f);
  // A locked level cannot be pressed.
  rig.click("Canvas/NextPage");
  rig.frames(40);
  EXPECT_EQ(rig.sceneName(), "LevelSelection");
  // Level 5 is on the first page, so the pager has to go back and finish its glide before the
  // button is pressed.
  rig.click("Canvas/PrevPage");
  rig.frames(40);
  rig.click(buttonPath(5));
  EXPECT_EQ(rig.sceneName(), "Level5");
  // A level's build index equals its number.
  EXPECT_EQ(rig.buildIndex(), 5);
  EXPECT_EQ(sky::gameClock().timeScale(), 1.0f);
  EXPECT_TRUE(banner->isDestroyed());
}

TEST(MenusGrid, LockedButtonsCannotBePressed) {
  EconRig rig;
  rig.seed(keys::kLevels, 2);
  rig.open("LevelSelection");
  rig.frame();
  rig.click(buttonPath(3));
  rig.frame();
  EXPECT_EQ(rig.sceneName(), "LevelSelection");
}

// A skip needs 70 coins and raises the stored level by one, with 0 counting as 1: both 0 and 1
// lead to 2. At 69 coins neither value changes.
TEST(MenusGrid, SkipCostsSeventyCoinsAndRaisesTheHighestLevel) {
  const struct {
    int levels, coins;
    int wantLevels, wantCoins;
    bool reloaded;
    // Follows from reloaded unless a row sets it. The rows with nothing left to skip set both to
    // false, since they neither reload nor complain about coins.
    bool message = !reloaded;
  } cases[] = {
      {0, 70, 2, 0, true},
      {1, 70, 2, 0, true},
      {7, 70, 8, 0, true},
      {7, 500, 8, 430, true},
      {0, 69, 0, 69, false},
      {7, 69, 7, 69, false},
      {29, 100, 30, 30, true},
      // Once every level is open a skip would open nothing: it takes nothing.
      {30, 100, 30, 100, false, false},
      {31, 100, 31, 100, false, false},
      {40, 100, 40, 100, false, false},
      {std::numeric_limits<int>::max(), 100, std::numeric_limits<int>::max(), 100, false, false},
      {-1, 100, -1, 100, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Levels " + std::to_string(c.levels) + " coins " + std::to_string(c.coins));
    EconRig rig;
    rig.seed(keys::kLevels, c.levels);
    rig.seed(keys::kPrefCoin, c.coins);
    rig.open("LevelSelection");
    rig.frame();
    // A reload creates a new CoinManager, so a changed address shows that the grid was reloaded
    // although the scene name stays the same. The old pointer is only compared, never followed.
    const auto* before = skyhop::CoinManager::instance.get();
    rig.click("Canvas/Skip");
    EXPECT_EQ(rig.stored(keys::kLevels), c.wantLevels);
    EXPECT_EQ(rig.stored(keys::kPrefCoin), c.wantCoins);
    EXPECT_EQ(rig.sceneName(), "LevelSelection");
    // A skip reloads the grid; too few coins shows the message instead.
    EXPECT_EQ(skyhop::CoinManager::instance.get() != before, c.reloaded);
    EXPECT_EQ(rig.shown("Canvas/NotEnoughMoney"), c.message);
    // The button is greyed exactly when there is nothing left to skip.
    EXPECT_EQ(rig.get<sky::UiButton>("Canvas/Skip")->interactable(), c.reloaded || c.message);
    if (c.message) {
      rig.frames(100);  // the message goes by itself
      EXPECT_FALSE(rig.shown("Canvas/NotEnoughMoney"));
    }
  }
}

// The stored level goes from 0 to 2, so level 1 counts as passed even though it was never played.
TEST(MenusGrid, SkipFromAFreshStartOpensLevelTwoAsCurrent) {
  EconRig rig;
  rig.seed(keys::kPrefCoin, 70);
  rig.open("LevelSelection");
  rig.frame();
  rig.click("Canvas/Skip");
  rig.frame();
  EXPECT_EQ(gridLook(rig), "PC" + std::string(28, 'l'));
  rig.frames(40);  // the balance counts down to what is left
  EXPECT_EQ(rig.text("Canvas/CoinText"), "0");
}

// The stored level exceeds the two buttons present, so the grid must stop at the end of its list.
// The scene has no CoinManager either, and the skip has to cope with that.
TEST(MenusGrid, GridWithFewerButtonsAndSkipWithoutWallet) {
  RigOptions o;
  o.sceneText["Small"] = R"({"objects": [
    {"name": "Grid", "components": [{"type": "GoToLevel", "LevelButtons": ["Canvas/A", "Canvas/B"]},
                                    {"type": "SkipLevel"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "components": [{"type": "UiRect"}, {"type": "UiButton", "interactable": false}]},
      {"name": "B", "components": [{"type": "UiRect"}, {"type": "UiButton"}]}]}]})";
  EconRig rig(o);
  rig.seed(keys::kLevels, 30);
  rig.seed(keys::kPrefCoin, 0);
  rig.open("Small");
  rig.frame();
  // A is authored as not pressable, so this shows that the grid itself opened it.
  EXPECT_TRUE(rig.get<sky::UiButton>("Canvas/A")->interactable());
  EXPECT_TRUE(rig.get<sky::UiButton>("Canvas/B")->interactable());
  rig.seed(keys::kPrefCoin, 1000);
  // The scene has no skip button, so the operation is called directly. With all 30 levels open it
  // must take nothing, however many coins are stored.
  rig.get<skyhop::SkipLevel>("Grid")->BuySkipLevelLevelSelection();
  rig.frame();
  EXPECT_EQ(rig.stored(keys::kLevels), 30);
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 1000);
}

}  // namespace
