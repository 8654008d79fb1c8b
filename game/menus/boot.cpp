#include "game/menus/boot.h"

#include "game/online/online_client.h"
#include "game/state/scenes.h"
#include "platform/scene_loader.h"

namespace skyhop {

void Boot::onStart() {
  online::sendQueued();  // wins kept while the server was out of reach
  sky::sceneLoader().load(scenes::kMainMenu);
}

}  // namespace skyhop
