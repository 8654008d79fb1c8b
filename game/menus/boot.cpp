/*
 * Loads the main menu from its start hook, nothing more.
 */
#include "game/menus/boot.h"

#include "game/state/scenes.h"
#include "platform/scene_loader.h"

namespace skyhop {

void Boot::onStart() { sky::sceneLoader().load(scenes::kMainMenu); }

}  // namespace skyhop
