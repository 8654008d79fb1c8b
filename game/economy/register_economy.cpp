/*
 * Hands the component and data record types of the economy code to the type registry, each under a
 * string that matches its class name. SPlayerDisplay and LoseWinScene come in with the selection
 * menu header, ScrollScript and WSprites with the case header.
 */
#include "game/economy/register_economy.h"

#include "game/economy/case_script.h"
#include "game/economy/coin_manager.h"
#include "game/economy/money_manager.h"
#include "game/economy/player_s.h"
#include "game/economy/selection_menu.h"
#include "game/economy/wallet_feedback.h"

namespace skyhop {

void registerEconomyTypes(sky::TypeRegistry& r) {
  sky::registerComponent<CoinManager>(r, "CoinManager");
  sky::registerComponent<MoneyManager>(r, "MoneyManager");
  sky::registerComponent<WalletFeedback>(r, "WalletFeedback");
  sky::registerDataAsset<PlayerS>(r, "PlayerS");
  sky::registerComponent<SelectionMenu>(r, "SelectionMenu");
  sky::registerComponent<SPlayerDisplay>(r, "SPlayerDisplay");
  sky::registerComponent<LoseWinScene>(r, "LoseWinScene");
  sky::registerDataAsset<WSprites>(r, "WSprites");
  sky::registerComponent<CaseScript>(r, "CaseScript");
  sky::registerComponent<ScrollScript>(r, "ScrollScript");
}

}  // namespace skyhop
