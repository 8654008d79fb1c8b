#include "game/register.h"

#include "game/ads/register_ads.h"
#include "game/economy/register_economy.h"
#include "game/economy/wallet_feedback.h"
#include "game/level/controls_hint.h"
#include "game/editor/level_editor.h"
#include "game/editor/my_levels.h"
#include "game/level/register_level.h"
#include "game/level/run_timer.h"
#include "game/menus/best_time_labels.h"
#include "game/menus/boot.h"
#include "game/menus/pause_keys.h"
#include "game/menus/window_options_panel.h"
#include "game/sound/effects.h"
#include "platform/reflect.h"

namespace skyhop {

void registerGameTypes() {
  auto& r = sky::typeRegistry();
  r.component<Boot>("Boot");
  registerLevelTypes(r);
  registerEconomyTypes(r);
  registerSoundAdsTypes(r);
  registerEffectTypes(r);
  registerPauseKeys(r);
  registerRunTimer(r);
  registerBestTimeLabels(r);
  registerWalletFeedback(r);
  registerControlsHint(r);
  editor::registerEditorTypes(r);
  editor::registerMyLevelsTypes(r);
  registerWindowOptionsPanel(r);
}

}  // namespace skyhop
