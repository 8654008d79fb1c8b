/*
 * Opens and closes the main menu's panels and loads the character selection, through operations
 * that describe registers by name. A panel reference left unset makes its operation do nothing.
 * GoToPlayerSelection loads directly, with no progress shown.
 */
#include "game/menus/main_menu_cont.h"

#include "game/state/scenes.h"
#include "platform/scene_loader.h"

namespace skyhop {

void MainMenuCont::SalePanelOpen() {
  if (auto* p = SalePanel.get()) p->setActive(true);
}

void MainMenuCont::SalePanelClose() {
  if (auto* p = SalePanel.get()) p->setActive(false);
}

// Opens the panel only; this class has no operation that closes it.
void MainMenuCont::creditss() {
  if (auto* p = credits.get()) p->setActive(true);
}

void MainMenuCont::GoToPlayerSelection() { sky::sceneLoader().load(scenes::kSelectionMenu); }

void MainMenuCont::describe(sky::TypeBuilder<MainMenuCont>& b) {
  b.field("SalePanel", &MainMenuCont::SalePanel)
      .field("credits", &MainMenuCont::credits)
      .op("SalePanelOpen", &MainMenuCont::SalePanelOpen)
      .op("SalePanelClose", &MainMenuCont::SalePanelClose)
      .op("creditss", &MainMenuCont::creditss)
      .op("GoToPlayerSelection", &MainMenuCont::GoToPlayerSelection);
}

}  // namespace skyhop
