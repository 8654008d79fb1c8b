/*
 * Writes the active build index to keys::kButton on start, and to keys::kLevels unless a higher
 * one is stored.
 */
#include "game/menus/level_saver.h"

#include "game/state/keys.h"
#include "platform/scene_loader.h"
#include "platform/store.h"

namespace skyhop {

void LevelSaver::onStart() {
  auto& store = sky::progressStore();
  const int index = sky::sceneLoader().activeBuildIndex();
  store.setInt(keys::kButton, index);
  if (index >= store.getInt(keys::kLevels)) store.setInt(keys::kLevels, index);
}

}  // namespace skyhop
