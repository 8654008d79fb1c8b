// The five achievements: unlocked from the highest level reached, claimed
// once for coins, restored at every start of the panel's scene.
#include <gtest/gtest.h>

#include <array>

#include "game/economy/achievements.h"
#include "game/economy/coin_manager.h"
#include "game/menus/settings_panel.h"
#include "game/state/keys.h"
#include "tests/ads/ads_rig.h"
#include "tests/sound/panel_scene.h"

namespace {

namespace keys = skyhop::keys;
using adstest::AdsRig;
using skyhop::SettingsPanel;
using soundtest::kRows;

// Drives the five achievement rows of the settings panel in a small scene and checks what the
// player sees against what the store holds. Each test writes the level count, coins or claim keys
// first, then opens the scene and runs a frame, so the panel starts from those values. Claims go
// through the panel's handlers or a click in the UI, and the four widgets, the coin total and the
// claim key are compared afterwards. One row index ties kClaimKeys, kCoins, kRows and the switch
// in claim() together, so all four must keep the same order.
constexpr const char* kClaimKeys[5] = {keys::kRookieEnd, keys::kBeginnerEnd, keys::kSemiPro, keys::kPro,
                                       keys::kExtreme};
// Coins paid per row: claimed in order from 100 coins, the total goes 105, 113, 123, 138, 163.
constexpr int kCoins[5] = {5, 8, 10, 15, 25};
// A switch, not a table of member pointers: g++ 12 with the sanitizers
// misreads such a table's index as uninitialised.
void claim(SettingsPanel* p, int i) {
  switch (i) {
    case 0: p->finishedButtonRookie(); break;
    case 1: p->finishedButtonBeginner(); break;
    case 2: p->finishedButtonSemiPro(); break;
    case 3: p->finishedButtonPro(); break;
    default: p->finishedButtonExtreme(); break;
  }
}

// The four widgets of one achievement, as shown now.
struct AchievementLook {
  bool earned, icon, text, claim;
  bool operator==(const AchievementLook&) const = default;
};
// The values follow the field order earned, icon, text, claim, so a locked row shows its icon and
// text only.
constexpr AchievementLook kLocked{false, true, true, false};
constexpr AchievementLook kUnlocked{false, false, false, true};
constexpr AchievementLook kClaimed{true, false, false, false};

// gtest finds this operator by argument lookup and prints the named flags when a comparison fails,
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const AchievementLook& l) {
  return os << "{earned " << l.earned << ", icon " << l.icon << ", text " << l.text << ", claim " << l.claim << "}";
}

class SoundAchievements : public ::testing::Test {
 protected:
  explicit SoundAchievements(const soundtest::PanelOptions& o = {}) : rig({{"Menu", soundtest::panelScene(o)}}) {}
  // Keys must be in the store before the scene opens. A negative level count or zero coins leaves
  // that key unwritten.
  void start(int levels, int coins = 0) {
    if (levels >= 0) rig.store->setInt(keys::kLevels, levels);
    if (coins) rig.store->setInt(keys::kPrefCoin, coins);
    rig.open("Menu");
    rig.frame();
  }
  AchievementLook look(int row) {
    const std::string base = std::string("Canvas/") + kRows[row] + "/";
    return {rig.find(base + "Earned")->activeSelf(), rig.find(base + "Icon")->activeSelf(),
            rig.find(base + "Text")->activeSelf(), rig.find(base + "Claim")->activeSelf()};
  }
  SettingsPanel* panel() { return rig.get<SettingsPanel>("Panel"); }
  int coins() { return rig.store->getInt(keys::kPrefCoin); }
  AdsRig rig;
};

TEST(SoundAchievementThresholds, OpenStrictlyAboveTheLevelsPassed) {
  struct Case {
    int levels;  // -1: never written
    int unlocked;
  };
  // The cases sit on both sides of each threshold: 1 and 2, 3 and 4, 5 and 6, 10 and 11, 20 and
  // 21.
  const Case cases[] = {{-1, 0}, {0, 0},  {1, 0},  {2, 1},  {3, 1},  {4, 2}, {5, 2},
                        {6, 3},  {10, 3}, {11, 4}, {20, 4}, {21, 5}, {31, 5}};
  for (const Case& c : cases) {
    // Each case gets its own rig, so no stored level or widget state carries over from the one
    // before.
    AdsRig r({{"Menu", soundtest::panelScene()}});
    if (c.levels >= 0) r.store->setInt(keys::kLevels, c.levels);
    r.open("Menu");
    r.frame();
    for (int i = 0; i < 5; ++i) {
      const std::string base = std::string("Canvas/") + kRows[i] + "/";
      const AchievementLook l{r.find(base + "Earned")->activeSelf(), r.find(base + "Icon")->activeSelf(),
                              r.find(base + "Text")->activeSelf(), r.find(base + "Claim")->activeSelf()};
      // With 6 levels three rows are open: i = 0, 1, 2 must look unlocked, 3 and 4 locked.
      EXPECT_EQ(l, i < c.unlocked ? kUnlocked : kLocked) << kRows[i] << " with Levels " << c.levels;
    }
  }
}

TEST_F(SoundAchievements, ClaimingPaysOnceSavesAndMarksTheAchievement) {
  // 21 is the lowest level count that opens all five rows.
  start(21, 100);
  int expected = 100;
  for (int i = 0; i < 5; ++i) {
    claim(panel(), i);
    expected += kCoins[i];
    EXPECT_EQ(coins(), expected) << kRows[i];
    EXPECT_EQ(rig.store->getInt(kClaimKeys[i]), 1) << kRows[i];
    EXPECT_EQ(look(i), kClaimed) << kRows[i];
  }
  // A second claim pays nothing and keeps the claimed look.
  for (int i = 0; i < 5; ++i) {
    // The first claim hid this button. Showing it again makes the check below prove that a
    // repeated claim hides it once more.
    rig.find(std::string("Canvas/") + kRows[i] + "/Claim")->setActive(true);
    claim(panel(), i);
    EXPECT_EQ(look(i), kClaimed) << kRows[i];
  }
  EXPECT_EQ(coins(), 100 + 5 + 8 + 10 + 15 + 25);
  // A single write of 1 shows that the repeated claim did not store the key again.
  EXPECT_EQ(rig.store->writesOf(keys::kRookieEnd), (std::vector<std::int32_t>{1}));
}

TEST_F(SoundAchievements, TheClaimButtonWorksThroughTheUi) {
  start(2, 100);
  std::string why;
  ASSERT_TRUE(rig.ui->click("Canvas/Rookie/Claim", &why)) << why;
  EXPECT_EQ(coins(), 105);
  EXPECT_EQ(rig.store->getInt(keys::kRookieEnd), 1);
  EXPECT_EQ(look(0), kClaimed);
  // The wallet component's own counter must follow the stored total, not just the store.
  EXPECT_EQ(rig.get<skyhop::CoinManager>("Wallet")->currentCoin, 105);
}

TEST_F(SoundAchievements, ARestartRestoresTheClaimedAndNeverPaysAgain) {
  rig.store->setInt(keys::kPro, 1);
  rig.store->setInt(keys::kExtreme, 1);
  // 21 levels would unlock rows 3 and 4 as well, so their claimed state has to win over the
  // unlocked one.
  start(21, 40);
  EXPECT_EQ(look(0), kUnlocked);
  // Just the earned mark is checked here, because the other widgets may depend on which start hook
  // ran last. The full look is compared after the claim.
  EXPECT_EQ(look(3).earned, true);
  EXPECT_EQ(look(4).earned, true);
  // Both start hooks ran; whichever came last, a claim now pays nothing.
  claim(panel(), 3);
  claim(panel(), 4);
  EXPECT_EQ(look(3), kClaimed);
  EXPECT_EQ(look(4), kClaimed);
  EXPECT_EQ(coins(), 40);
}

TEST_F(SoundAchievements, ClaimedButLockedStillShowsTheEarnedMark) {
  // A claim key set while "Levels" reads lower (a store from elsewhere).
  rig.store->setInt(keys::kRookieEnd, 1);
  start(0);
  // The earned mark follows the claim key while icon and text follow the level, so both show
  // together here.
  EXPECT_EQ(look(0), (AchievementLook{true, true, true, false}));
}

class SoundAchievementsWithoutWallet : public SoundAchievements {
 protected:
  SoundAchievementsWithoutWallet() : SoundAchievements(noWallet()) {}
  // Static because it runs as an argument to the base constructor, before any part of the object
  // exists.
  static soundtest::PanelOptions noWallet() {
    soundtest::PanelOptions o;
    o.wallet = false;
    return o;
  }
};

TEST_F(SoundAchievementsWithoutWallet, AClaimThatCannotBePaidStaysOpen) {
  start(2, 100);
  panel()->finishedButtonRookie();
  // The key must stay unset when no coins were paid, or the reward would be lost for good.
  EXPECT_EQ(rig.store->getInt(keys::kRookieEnd), 0);
  EXPECT_EQ(coins(), 100);
  EXPECT_EQ(look(0), kUnlocked);
}

}  // namespace
