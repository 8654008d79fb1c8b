/*
 * Ties each menu component class to the name it goes by in the type registry it is handed. Nothing
 * is kept here and no registration uses the result of another. A new menu component needs its
 * header among the includes and a line of its own in registerMenuTypes().
 */
#include "game/menus/register_menus.h"

#include "game/menus/basarilar_manager.h"
#include "game/menus/best_time_labels.h"
#include "game/menus/boot.h"
#include "game/menus/controls_panel.h"
#include "game/menus/ghost_labels.h"
#include "game/menus/level_grid.h"
#include "game/menus/level_saver.h"
#include "game/menus/load_manager.h"
#include "game/menus/main_menu_cont.h"
#include "game/menus/menu_stage.h"
#include "game/menus/panel_switch.h"
#include "game/menus/pause_keys.h"
#include "game/menus/player_options_panel.h"
#include "game/menus/sc_snap.h"
#include "game/menus/settings_panel.h"
#include "game/menus/ui_manager.h"
#include "game/menus/win_stars.h"
#include "game/menus/window_options_panel.h"
#include "game/menus/leaderboard_panel.h"
#include "game/menus/community_page.h"
#include "game/menus/publish_level.h"

namespace skyhop {

void registerMenuTypes(sky::TypeRegistry& r) {
  // The name is a separate string, not derived from the class, so renaming a class leaves the
  // registered name as it was until the string is changed too.
  sky::registerComponent<Boot>(r, "Boot");
  sky::registerComponent<UIManager>(r, "UIManager");
  sky::registerComponent<LeaderboardPanel>(r, "LeaderboardPanel");
  sky::registerComponent<CommunityPage>(r, "CommunityPage");
  sky::registerComponent<PublishLevel>(r, "PublishLevel");
  sky::registerComponent<MainMenuCont>(r, "MainMenuCont");
  sky::registerComponent<LoadManager>(r, "LoadManager");
  // GoToLevel, InterCheckerButton and SkipLevel have no include named after them; their
  // declarations come in through the headers above.
  sky::registerComponent<GoToLevel>(r, "GoToLevel");
  sky::registerComponent<InterCheckerButton>(r, "InterCheckerButton");
  sky::registerComponent<SkipLevel>(r, "SkipLevel");
  sky::registerComponent<ScSnap>(r, "ScSnap");
  sky::registerComponent<PanelSwitch>(r, "PanelSwitch");
  sky::registerComponent<PauseKeys>(r, "PauseKeys");
  sky::registerComponent<WinTimes>(r, "WinTimes");
  sky::registerComponent<GhostSwitch>(r, "GhostSwitch");
  sky::registerComponent<LevelBestTime>(r, "LevelBestTime");
  sky::registerComponent<LevelSaver>(r, "LevelSaver");
  sky::registerComponent<WindowOptionsPanel>(r, "WindowOptionsPanel");
  sky::registerComponent<PlayerOptionsPanel>(r, "PlayerOptionsPanel");
  sky::registerComponent<ControlsPanel>(r, "ControlsPanel");
  sky::registerComponent<SettingsPanel>(r, "SettingsPanel");
  sky::registerComponent<BasarilarManager>(r, "BasarilarManager");
  sky::registerComponent<WinStars>(r, "WinStars");
  // The same holds for StageSet and the four types after it, so an include that seems to match no
  // line here may still be needed.
  sky::registerComponent<StageSet>(r, "StageSet");
  sky::registerComponent<PoseOnStart>(r, "PoseOnStart");
  sky::registerComponent<CameraDrift>(r, "CameraDrift");
  sky::registerComponent<FitViewToCanvas>(r, "FitViewToCanvas");
  sky::registerComponent<UprightPlace>(r, "UprightPlace");
}

}  // namespace skyhop
