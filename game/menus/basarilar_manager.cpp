/*
 * Compares the stored level with the thresholds of five achievements and calls the matching check
 * on the settings panel. This happens at scene start, and again whenever the Basarilar op is
 * called.
 */
#include "game/menus/basarilar_manager.h"

#include "game/economy/achievements.h"
#include "game/menus/settings_panel.h"
#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop {

void BasarilarManager::describe(sky::TypeBuilder<BasarilarManager>& b) {
  b.op("Basarilar", &BasarilarManager::Basarilar);
}

void BasarilarManager::onStart() { Basarilar(); }

void BasarilarManager::Basarilar() {
  auto& store = sky::progressStore();
  for (int i = 0; i < 5; ++i) {
    // The level must be strictly above the threshold: with levelsAbove at 10, a stored 10 is
    // skipped and 11 passes.
    if (store.getInt(keys::kLevels) <= kAchievements[i].levelsAbove) continue;
    // Without a panel there is nothing to show; unlocking pays nothing.
    auto* panel = SettingsPanel::instance.get();
    if (!panel) continue;
    switch (i) {
      case 0: panel->checkRookieBasari(); break;
      case 1: panel->checkBeginnerBasari(); break;
      case 2: panel->checkSemiProBasari(); break;
      case 3: panel->checkProBasari(); break;
      case 4: panel->checkExtremeBasari(); break;
    }
  }
}

}  // namespace skyhop
