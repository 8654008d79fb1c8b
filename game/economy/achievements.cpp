/*
 * At scene start, and whenever the "Basarilar" op is called, compares the stored level count with
 * each achievement's threshold and calls the settings panel's check for those passed.
 */
#include "game/economy/achievements.h"

#include "game/sound/settings_panel.h"
#include "game/state/keys.h"
#include "platform/store.h"

namespace skyhop {

void BasarilarManager::describe(sky::TypeBuilder<BasarilarManager>& b) {
  b.op("Basarilar", &BasarilarManager::Basarilar);
}

void BasarilarManager::onStart() { Basarilar(); }

void BasarilarManager::Basarilar() {
  using Unlock = void (SettingsPanel::*)();
  // Matched to kAchievements by index, so both lists must keep the same order.
  static constexpr Unlock unlocks[5] = {&SettingsPanel::checkRookieBasari, &SettingsPanel::checkBeginnerBasari,
                                        &SettingsPanel::checkSemiProBasari, &SettingsPanel::checkProBasari,
                                        &SettingsPanel::checkExtremeBasari};
  auto& store = sky::progressStore();
  for (int i = 0; i < 5; ++i) {
    // The threshold itself is not enough: a stored 3 reaches only Rookie (above 1), a 4 also
    // Beginner (above 3).
    if (store.getInt(keys::kLevels) <= kAchievements[i].levelsAbove) continue;
    // Without a panel there is nothing to show; unlocking pays nothing.
    if (auto* panel = SettingsPanel::instance.get()) (panel->*unlocks[i])();
  }
}

}  // namespace skyhop
