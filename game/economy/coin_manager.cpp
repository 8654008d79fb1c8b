#include "game/economy/coin_manager.h"

#include <string>

#include "game/economy/saturating.h"
#include "game/state/keys.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/store.h"
#include "platform/text.h"

namespace skyhop {

void CoinManager::onCreate() {
  instance = this;
  currentCoin = sky::progressStore().getInt(keys::kPrefCoin);
}

void CoinManager::onStart() {
  auto& store = sky::progressStore();
  if (WinScene) {
    const std::int32_t earned = store.getInt(keys::kEarnedCoin);
    // A count below 0 can only come from a store edited by hand: pay nothing.
    const std::int32_t paid = earned > 0 ? earned : 0;
    if (auto* label = TextWin.get()) {
      label->setText("Earned Coins : {0}", {sky::TextArg::of(paid)});
    } else {
      sky::logWarning("CoinManager on '" + object().path() + "': TextWin is needed when WinScene is set");
    }
    AddCoin(paid);
    SaveCoin();
    // Paid once: a second visit to the win scene must not pay it again.
    if (paid > 0) store.setInt(keys::kEarnedCoin, 0);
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

void CoinManager::AddCoin(int CoinToAdd) {
  currentCoin = saturatingAdd(currentCoin, CoinToAdd);
  SaveCoin();
  refreshLabels();
}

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
