/*
 * Keeps the money balance in memory and in the progress store, and trades it for coins in fixed
 * packs. onCreate publishes the instance and loads the balance; onStart then fills the labels.
 * addMoney and PayMoney both run saturating arithmetic, then a save, then a label refresh. The
 * spend methods share buyPack, which moves value from this wallet to CoinManager.
 */
#include "game/economy/money_manager.h"

#include <string>

#include "game/economy/coin_manager.h"
#include "game/economy/saturating.h"
#include "game/economy/wallet_feedback.h"
#include "game/state/keys.h"
#include "platform/store.h"
#include "platform/text.h"

namespace skyhop {

void MoneyManager::onCreate() {
  instance = this;
  currentMoney = sky::progressStore().getInt(keys::kPrefMoney);
}

void MoneyManager::onStart() {
  if (!moneyText) return;
  refreshLabels();
}

void MoneyManager::addMoney(int moneyToAdd) {
  currentMoney = saturatingAdd(currentMoney, moneyToAdd);
  SaveMoney();
  refreshLabels();
}

// Does not check the balance: 50 less a payment of 70 is stored as -20. buyPack therefore compares
// before it calls this.
void MoneyManager::PayMoney(int PayMoney) {
  currentMoney = saturatingSub(currentMoney, PayMoney);
  SaveMoney();
  refreshLabels();
}

void MoneyManager::SaveMoney() {
  sky::progressStore().setInt(keys::kPrefMoney, currentMoney);
  refreshLabels();
}

void MoneyManager::MoneyAdd() { addMoney(kMoneyAddAmount); }

void MoneyManager::spend70() { buyPack(kPacks[0]); }
void MoneyManager::spend210() { buyPack(kPacks[1]); }
void MoneyManager::spend400() { buyPack(kPacks[2]); }
void MoneyManager::spend800() { buyPack(kPacks[3]); }

void MoneyManager::buyPack(const Pack& pack) {
  CoinManager* coins = CoinManager::instance.get();
  if (!coins) return;  // nothing to credit the coins to: take nothing
  if (currentMoney < pack.price) {
    WalletFeedback::refused(notEnoughMoney);
    return;
  }
  // Both balances are read before the payment, because bought takes the old values and reads the
  // new ones from the wallets. With 100 money and 10 coins, the {70, 120} pack leaves 30 money and
  // 130 coins.
  const std::int32_t coinsBefore = coins->currentCoin;
  const std::int32_t moneyBefore = currentMoney;
  PayMoney(pack.price);
  SaveMoney();
  coins->AddCoin(pack.coins);
  coins->SaveCoin();
  WalletFeedback::bought(coinsBefore, moneyBefore);
}

void MoneyManager::refreshLabels() {
  if (auto* l = moneyText.get()) l->setText("{0}", {sky::TextArg::of(currentMoney)});
  if (auto* l = moneyTextSalePanel.get()) l->setText("{0}", {sky::TextArg::of(currentMoney)});
}

void MoneyManager::describe(sky::TypeBuilder<MoneyManager>& b) {
  b.optionalField("moneyText", &MoneyManager::moneyText)
      .optionalField("moneyTextSalePanel", &MoneyManager::moneyTextSalePanel)
      .optionalField("notEnoughMoney", &MoneyManager::notEnoughMoney)
      .op("addMoney", &MoneyManager::addMoney)
      .op("PayMoney", &MoneyManager::PayMoney)
      .op("SaveMoney", &MoneyManager::SaveMoney)
      .op("MoneyAdd", &MoneyManager::MoneyAdd)
      .op("spend70", &MoneyManager::spend70)
      .op("spend210", &MoneyManager::spend210)
      .op("spend400", &MoneyManager::spend400)
      .op("spend800", &MoneyManager::spend800);
}

}  // namespace skyhop
