/*
 * Polls input each frame and opens or closes the pause menu through UIManager, depending on
 * whether its panel is showing.
 */
#include "game/menus/pause_keys.h"

#include "game/menus/ui_manager.h"
#include "platform/input.h"
#include "platform/scene_object.h"

namespace skyhop {

void PauseKeys::onFrame() {
  UIManager* ui = UIManager::instance.get();
  if (!ui) return;
  sky::SceneObject* panel = ui->MenuPanelBG.get();
  if (!panel) return;
  const bool shown = panel->activeInHierarchy();
  // Focus loss never closes the menu, and the return drops a pause press from the same frame.
  if (sky::input::buttonDown("FocusLost")) {
    if (!shown) ui->MenuButton();
    return;
  }
  if (sky::input::controls().actionDown(sky::input::Action::kPause)) {
    if (shown)
      ui->CloseMenuButtonContinue();
    else
      ui->MenuButton();
  }
}

}  // namespace skyhop
