// The coin wallet and the settlement of a level on the real result scenes,
// and the money wallet with its coin packs on the real main menu.
#include <limits>

#include "game/economy/coin_manager.h"
#include "game/economy/money_manager.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
using skyhop::CoinManager;
using skyhop::MoneyManager;
namespace keys = skyhop::keys;

// The ends of the int range, where a plain addition or subtraction would overflow, which is
// undefined behaviour in C++.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct SettlementCase {
  const char* name;
  const char* scene;
  // Written to the store before the scene opens: the stars won, the stars lost and the coins
  // already in the wallet.
  int earned, lost, balance;
  const char* wantLine;
  int wantBalance;
  // What is left under the earned key. A payout resets it to 0; a negative count or a lost level
  // leaves it as it was.
  int wantEarnedAfter;
};

TEST(EconomySettlement, ResultScenesShowAndPayTheLevelsStars) {
  // winStopsAtTop would end 4 above the range (kMax - 3 + 7) and stays at kMax. A count of -5 is
  // shown as 0 and takes nothing from the 100 coins. loseOnlyShows keeps its 100 coins and its 9
  // earned stars, since opening the lose scene pays nothing.
  const SettlementCase cases[] = {
      {"winPaysEarned", "WinScene", 7, 0, 100, "Earned Coins : 7", 107, 0},
      {"winFirstStart", "WinScene", 0, 0, 0, "Earned Coins : 0", 0, 0},
      {"winStopsAtTop", "WinScene", 7, 0, kMax - 3, "Earned Coins : 7", kMax, 0},
      {"winHandEditedNegative", "WinScene", -5, 0, 100, "Earned Coins : 0", 100, -5},
      {"loseOnlyShows", "LoseScene", 9, 4, 100, "Losed Coins : 4", 100, 9},
      {"loseFirstStart", "LoseScene", 0, 0, 0, "Losed Coins : 0", 0, 0},
      {"loseHandEditedNegative", "LoseScene", 0, -3, 100, "Losed Coins : 0", 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EconRig rig;
    rig.seed(keys::kEarnedCoin, c.earned);
    rig.seed(keys::kLosedEarnedCoin, c.lost);
    rig.seed(keys::kPrefCoin, c.balance);
    // The seeds must come first, because the settlement runs as the scene starts.
    rig.open(c.scene);
    rig.frame();
    EXPECT_EQ(rig.text("Canvas/Settlement"), c.wantLine);
    // The balance lives in the manager's field, the store and the label; this and the next two
    // checks hold all three to the same number.
    EXPECT_EQ(CoinManager::instance->currentCoin, c.wantBalance);
    EXPECT_EQ(rig.stored(keys::kPrefCoin), c.wantBalance);
    EXPECT_EQ(rig.text("Canvas/CoinText"), std::to_string(c.wantBalance));
    EXPECT_EQ(rig.stored(keys::kEarnedCoin), c.wantEarnedAfter);
  }
}

TEST(EconomySettlement, WinningStarsArePaidOnceEvenIfTheWinSceneOpensAgain) {
  EconRig rig;
  rig.seed(keys::kEarnedCoin, 7);
  rig.seed(keys::kPrefCoin, 100);
  rig.open("WinScene");
  rig.frame();
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 107);
  // Loads the scene again over itself, with the same store. The first visit paid 7 and cleared the
  // earned count, so this one adds 0 to 107.
  sky::sceneLoader().load("WinScene");
  rig.frames(2);
  // Without this check the ones below could pass on a scene that is not the win scene.
  ASSERT_EQ(rig.sceneName(), "WinScene");
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 107);
  EXPECT_EQ(rig.text("Canvas/Settlement"), "Earned Coins : 0");
}

TEST(EconomySettlement, AdsCheckerMePaysTheLostStarsOnce) {
  EconRig rig;
  rig.seed(keys::kLosedEarnedCoin, 4);
  rig.seed(keys::kPrefCoin, 100);
  rig.open("LoseScene");
  rig.frame();
  CoinManager::instance->AdsCheckerMe();
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 104);
  EXPECT_EQ(rig.text("Canvas/CoinText"), "104");
  EXPECT_EQ(rig.stored(keys::kLosedEarnedCoin), 0);
  // The first call cleared the lost count, so a repeat finds 0 to pay and the balance stays at
  // 104.
  CoinManager::instance->AdsCheckerMe();
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 104);

  // A count edited below 0 by hand neither pays nor debits.
  rig.seed(keys::kLosedEarnedCoin, -50);
  CoinManager::instance->AdsCheckerMe();
  // A debit would have left 104 - 50 = 54.
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 104);
}

// Only the sale-panel labels are wired, and the main ones are left out. The text "as authored"
// shows whether anything has written to a label yet.
const std::string kWalletScene = R"({"objects": [
  {"name": "Wallet", "components": [{"type": "CoinManager", "CoinTextSalePanel": "Canvas/Sale"},
                                    {"type": "MoneyManager", "moneyTextSalePanel": "Canvas/MoneySale"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Sale", "components": [{"type": "UiRect"}, {"type": "TextLabel", "text": "as authored"}]},
    {"name": "MoneySale", "components": [{"type": "UiRect"}, {"type": "TextLabel", "text": "as authored"}]}]}]})";

TEST(EconomyCoinWallet, LabelsFollowEveryChangeAndChangesStopAtTheRangeEnds) {
  RigOptions o;
  o.sceneText["Wallet"] = kWalletScene;
  EconRig rig(o);
  rig.seed(keys::kPrefCoin, 400);
  rig.open("Wallet");
  rig.frame();
  // Without the main label the start hook leaves the sale-panel label alone.
  EXPECT_EQ(rig.text("Canvas/Sale"), "as authored");
  EXPECT_EQ(rig.text("Canvas/MoneySale"), "as authored");
  auto& cm = *CoinManager::instance.get();
  // Adding 0 keeps the balance and still refreshes the label, which so far shows its authored
  // text.
  cm.AddCoin(0);
  EXPECT_EQ(rig.text("Canvas/Sale"), "400");
  // PayCoin does not check that the coins are there: 400 - 500 is stored as -100. Whoever calls it
  // has to compare the price first.
  cm.PayCoin(500);
  EXPECT_EQ(cm.currentCoin, -100);
  EXPECT_EQ(rig.stored(keys::kPrefCoin), -100);
  EXPECT_EQ(rig.text("Canvas/Sale"), "-100");

  struct Change {
    int start, add, pay, want;
  };
  // Each row steps over one end of the range. 0 - kMin is 2147483648, one above kMax, so it stops
  // at kMax; -10 - kMax is 9 below kMin and stops there. Negating kMin as an int would itself
  // overflow.
  const Change changes[] = {
      {kMax - 1, 5, 0, kMax}, {kMax, kMax, 0, kMax}, {kMin + 5, 0, 10, kMin},
      {0, 0, kMin, kMax},     {kMin, kMin, 0, kMin}, {-10, 0, kMax, kMin},
  };
  for (const auto& c : changes) {
    // Sets the field alone, without the store, so the stored value checked below must have been
    // written by the call that follows.
    cm.currentCoin = c.start;
    // A 0 means that the call is skipped, so each row tests a single AddCoin or PayCoin.
    if (c.add != 0) cm.AddCoin(c.add);
    if (c.pay != 0) cm.PayCoin(c.pay);
    EXPECT_EQ(cm.currentCoin, c.want) << c.start << " + " << c.add << " - " << c.pay;
    EXPECT_EQ(rig.stored(keys::kPrefCoin), c.want);
  }
  auto& mm = *MoneyManager::instance.get();
  mm.currentMoney = kMax - 1;
  mm.addMoney(1000);
  EXPECT_EQ(rig.stored(keys::kPrefMoney), kMax);
  // Paying kMin amounts to adding 2147483648, so a balance already at the top has to stay there.
  mm.PayMoney(kMin);
  EXPECT_EQ(mm.currentMoney, kMax);
  EXPECT_EQ(rig.text("Canvas/MoneySale"), std::to_string(kMax));
}

// Each pack at, below and above its price, bought from the real sale panel.
TEST(EconomyMoneyPacks, PacksAtBelowAndAbovePriceFromTheSalePanel) {
  struct Pack {
    const char* button;
    int price, coins;
  };
  const Pack packs[] = {{"Pack70", 70, 120}, {"Pack210", 210, 360}, {"Pack400", 400, 720}, {"Pack800", 800, 1500}};
  for (const auto& p : packs) {
    // One short of the price, the exact price and one over: Pack70 is tried with 69, 70 and 71.
    for (int offset : {-1, 0, 1}) {
      SCOPED_TRACE(std::string(p.button) + " with price " + std::to_string(offset));
      EconRig rig;
      const int money = p.price + offset;
      rig.seed(keys::kPrefMoney, money);
      // Starting from 5 coins shows that a pack adds to the balance and does not replace it.
      rig.seed(keys::kPrefCoin, 5);
      rig.open("MainMenu");
      rig.frame();
      rig.click("Canvas/Shop");
      ASSERT_TRUE(rig.shown("Canvas/SalePanel"));
      EXPECT_EQ(rig.text("Canvas/SalePanel/MoneyText"), std::to_string(money));
      rig.click("Canvas/SalePanel/" + std::string(p.button));
      const bool bought = offset >= 0;
      // Paying the price leaves just the offset: 71 - 70 = 1 money, with 5 + 120 = 125 coins. With
      // 69 both balances stay.
      const int wantMoney = bought ? offset : money;
      const int wantCoins = bought ? 5 + p.coins : 5;
      EXPECT_EQ(rig.stored(keys::kPrefMoney), wantMoney);
      EXPECT_EQ(rig.stored(keys::kPrefCoin), wantCoins);
      rig.frames(40);  // a purchase counts the balances on screen
      EXPECT_EQ(rig.text("Canvas/MoneyText"), std::to_string(wantMoney));
      EXPECT_EQ(rig.text("Canvas/SalePanel/MoneyText"), std::to_string(wantMoney));
      EXPECT_EQ(rig.text("Canvas/CoinText"), std::to_string(wantCoins));
      EXPECT_EQ(rig.text("Canvas/SalePanel/CoinText"), std::to_string(wantCoins));
    }
  }
}

TEST(EconomyMoneyPacks, SequenceAndTheFreeMoneyButton) {
  EconRig rig;
  rig.seed(keys::kPrefMoney, 1000);
  rig.open("MainMenu");
  rig.frame();
  rig.click("Canvas/Shop");
  rig.click("Canvas/SalePanel/Pack800");
  rig.click("Canvas/SalePanel/Pack210");
  // 1000 - 800 leaves 200, which is 10 short of the second pack, so the coins are those of Pack800
  // alone.
  EXPECT_EQ(rig.stored(keys::kPrefMoney), 200);
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 1500);
  // Only the field changes; the store still holds 200. The 1005 below shows that the button adds
  // its 1000 to the field and not to the stored value, which would give 1200.
  MoneyManager::instance->currentMoney = 5;
  rig.click("Canvas/SalePanel/GetMoney");
  EXPECT_EQ(rig.stored(keys::kPrefMoney), 1005);
  rig.click("Canvas/SalePanel/Close");
  EXPECT_FALSE(rig.shown("Canvas/SalePanel"));
}

TEST(EconomyMoneyPacks, NoCoinWalletMeansNoMoneyIsTaken) {
  RigOptions o;
  o.sceneText["MoneyOnly"] = R"({"objects": [{"name": "Wallet", "components": [{"type": "MoneyManager"}]}]})";
  EconRig rig(o);
  // 900 is enough for any one of the four packs, so each call below could afford its price and
  // must stop for want of a coin wallet.
  rig.seed(keys::kPrefMoney, 900);
  rig.open("MoneyOnly");
  rig.frame();
  // The rest only makes sense without a coin wallet, so the test ends here if one is still
  // registered.
  ASSERT_EQ(CoinManager::instance.get(), nullptr);
  auto& mm = *MoneyManager::instance.get();
  mm.spend70();
  mm.spend210();
  mm.spend400();
  mm.spend800();
  EXPECT_EQ(rig.stored(keys::kPrefMoney), 900);
  // The field is checked as well as the store, since a charge made only in memory would not show
  // in the key.
  EXPECT_EQ(mm.currentMoney, 900);
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 0);
}

}  // namespace
