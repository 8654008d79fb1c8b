/*
 * Enters each level component type in the registry under a fixed name, most through one shared
 * helper and HudPulse, field by field, on the registry itself.
 */
#include "game/level/register_level.h"

#include "game/level/camera_controller.h"
#include "game/level/checkpoints.h"
#include "game/level/controls_hint.h"
#include "game/level/game_manager.h"
#include "game/level/ghost_run.h"
#include "game/level/ground_detail.h"
#include "game/level/hud_pulse.h"
#include "game/level/last_heart.h"
#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/level/run_timer.h"
#include "game/level/sign.h"
#include "game/level/thumb_controls.h"

namespace skyhop {

void registerLevelTypes(sky::TypeRegistry& r) {
  sky::registerComponent<PlayerManager>(r, "PlayerManager");
  sky::registerComponent<ThumbControls>(r, "ThumbControls");
  sky::registerComponent<GameManager>(r, "GameManager");
  sky::registerComponent<CameraController>(r, "CameraController");
  sky::registerComponent<PlayerController>(r, "PlayerController");
  sky::registerComponent<End>(r, "End");
  sky::registerComponent<CheckPoint>(r, "CheckPoint");
  // HudPulse declares no describe(), so its public fields are bound here, and one added to the
  // class needs its own line in this chain. The private ones hold running state and stay out.
  r.component<HudPulse>("HudPulse")
      .field("popOnChange", &HudPulse::popOnChange)
      .field("warnAt", &HudPulse::warnAt)
      .field("warnColor", &HudPulse::warnColor);
  sky::registerComponent<Sign>(r, "Sign");
  // RunTimer's describe() binds nothing: its step and star counts start at zero and are built up
  // during the run.
  sky::registerComponent<RunTimer>(r, "RunTimer");
  sky::registerComponent<GhostRun>(r, "GhostRun");
  sky::registerComponent<ControlsHint>(r, "ControlsHint");
  sky::registerComponent<LastHeart>(r, "LastHeart");
  sky::registerComponent<GroundDetail>(r, "GroundDetail");
}

}  // namespace skyhop
