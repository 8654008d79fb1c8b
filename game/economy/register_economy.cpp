#include "game/economy/register_economy.h"

#include "game/economy/case_script.h"
#include "game/economy/coin_manager.h"
#include "game/economy/money_manager.h"
#include "game/economy/player_s.h"
#include "game/economy/selection_menu.h"
#include "game/menus/level_grid.h"
#include "game/menus/load_manager.h"
#include "game/menus/main_menu_cont.h"
#include "game/menus/panel_switch.h"
#include "game/menus/sc_snap.h"
#include "game/menus/ui_manager.h"

namespace skyhop {
namespace {

template <class T>
void component(sky::TypeRegistry& r, const char* name) {
  auto b = r.component<T>(name);
  T::describe(b);
}

template <class T>
void dataAsset(sky::TypeRegistry& r, const char* name) {
  auto b = r.dataAsset<T>(name);
  T::describe(b);
}

}  // namespace

void registerEconomyTypes(sky::TypeRegistry& r) {
  component<CoinManager>(r, "CoinManager");
  component<MoneyManager>(r, "MoneyManager");
  dataAsset<PlayerS>(r, "PlayerS");
  component<SelectionMenu>(r, "SelectionMenu");
  component<SPlayerDisplay>(r, "SPlayerDisplay");
  component<LoseWinScene>(r, "LoseWinScene");
  dataAsset<WSprites>(r, "WSprites");
  component<CaseScript>(r, "CaseScript");
  component<ScrollScript>(r, "ScrollScript");
  component<UIManager>(r, "UIManager");
  component<MainMenuCont>(r, "MainMenuCont");
  component<LoadManager>(r, "LoadManager");
  component<GoToLevel>(r, "GoToLevel");
  component<InterCheckerButton>(r, "InterCheckerButton");
  component<SkipLevel>(r, "SkipLevel");
  component<ScSnap>(r, "ScSnap");
  component<PanelSwitch>(r, "PanelSwitch");
}

}  // namespace skyhop
