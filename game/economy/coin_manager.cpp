#include "game/economy/coin_manager.h"

#include <string>

#include "game/economy/saturating.h"
#include "game/economy/win_payout.h"
#include "game/state/keys.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/store.h"
#include "platform/text.h"

namespace skyhop {

void CoinManager::onCreate() {
  instance = this;
  // A win the game died before paying is paid on the next scene that shows the wallet.
  settled_ = win_payout::settle();
  currentCoin = sky::progressStore().getInt(keys::kPrefCoin);
}

void CoinManager::onStart() {
  auto& store = sky::progressStore();
  if (WinScene) {
    std::int32_t paid = 0;
    if (settled_) {
      paid = *settled_;  // paid with the marker in onCreate
    } else {
      // Stars without the marker (a store from before it): paid here, once.
      const std::int32_t earned = store.getInt(keys::kEarnedCoin);
      // A count below 0 can only come from a store edited by hand: pay nothing.
      paid = earned > 0 ? earned : 0;
      currentCoin = saturatingAdd(currentCoin, paid);
      // Paid once: a second visit to the win scene must not pay it again.
      if (paid > 0)
        store.setInts({{keys::kPrefCoin, currentCoin}, {keys::kEarnedCoin, 0}});
      else
        SaveCoin();
    }
    if (auto* label = TextWin.get()) {
      label->setText("Earned Coins : {0}", {sky::TextArg::of(paid)});
    } else {
      sky::logWarning("CoinManager on '" + object().path() + "': TextWin is needed when WinScene is set");
    }
  }
  if (LoseScene) {
    const std::int32_t lost = store.getInt(keys::kLosedEarnedCoin);
    if (auto* label = TextLose.get()) {
      label->setText("Losed Coins : {0}", {sky::TextArg::of(lost > 0 ? lost : 0)});
    } else {
      sky::logWarning("CoinManager on '" + object().path() + "': TextLose is needed when LoseScene is set");
    }
  }
  if (!CoinText) return;
  refreshLabels();
}

// With 2147483600 coins, adding 100 gives 2147483647 rather than a wrapped negative balance.
void CoinManager::AddCoin(int CoinToAdd) {
  currentCoin = saturatingAdd(currentCoin, CoinToAdd);
  SaveCoin();
  refreshLabels();
}

// Takes the amount without comparing it with the balance, so the caller checks the price first, as
// SelectionMenu::buy does.
void CoinManager::PayCoin(int PayCoin) {
  currentCoin = saturatingSub(currentCoin, PayCoin);
  SaveCoin();
  refreshLabels();
}

void CoinManager::SaveCoin() { sky::progressStore().setInt(keys::kPrefCoin, currentCoin); }

void CoinManager::AdsCheckerMe() {
  auto& store = sky::progressStore();
  const std::int32_t lost = store.getInt(keys::kLosedEarnedCoin);
  if (lost <= 0) return;
  AddCoin(lost);
  SaveCoin();
  store.setInt(keys::kLosedEarnedCoin, 0);
}

void CoinManager::refreshLabels() {
  if (auto* l = CoinText.get()) l->setText("{0}", {sky::TextArg::of(currentCoin)});
  if (auto* l = CoinTextSalePanel.get()) l->setText("{0}", {sky::TextArg::of(currentCoin)});
}

void CoinManager::describe(sky::TypeBuilder<CoinManager>& b) {
  b.optionalField("CoinText", &CoinManager::CoinText)
      .optionalField("CoinTextSalePanel", &CoinManager::CoinTextSalePanel)
      .optionalField("TextWin", &CoinManager::TextWin)
      .optionalField("TextLose", &CoinManager::TextLose)
      .field("LoseScene", &CoinManager::LoseScene)
      .field("WinScene", &CoinManager::WinScene)
      .op("AddCoin", &CoinManager::AddCoin)
      .op("PayCoin", &CoinManager::PayCoin)
      .op("SaveCoin", &CoinManager::SaveCoin)
      .op("AdsCheckerMe", &CoinManager::AdsCheckerMe);
}

}  // namespace skyhop
