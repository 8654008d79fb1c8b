#include "game/level/register_level.h"

#include "game/level/camera_controller.h"
#include "game/level/checkpoints.h"
#include "game/level/game_manager.h"
#include "game/level/hud_pulse.h"
#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/level/sign.h"
#include "game/menus/level_saver.h"
#include "game/objects/moving_plat.h"
#include "game/objects/props.h"
#include "game/sound/sound_manager.h"

namespace skyhop {

void registerLevelTypes(sky::TypeRegistry& r) {
  {
    auto b = r.component<PlayerManager>("PlayerManager");
    PlayerManager::describe(b);
  }
  {
    auto b = r.component<GameManager>("GameManager");
    GameManager::describe(b);
  }
  {
    auto b = r.component<SoundManager>("SoundManager");
    SoundManager::describe(b);
  }
  {
    auto b = r.component<CameraController>("CameraController");
    CameraController::describe(b);
  }
  {
    auto b = r.component<PlayerController>("PlayerController");
    PlayerController::describe(b);
  }
  {
    auto b = r.component<End>("End");
    End::describe(b);
  }
  r.component<CheckPoint>("CheckPoint");
  registerHudPulse(r);
  {
    auto b = r.component<Sign>("Sign");
    Sign::describe(b);
  }
  {
    auto b = r.component<MovingPlat>("MovingPlat");
    MovingPlat::describe(b);
  }
  registerPropTypes(r);
  r.component<LevelSaver>("LevelSaver");
}

}  // namespace skyhop
