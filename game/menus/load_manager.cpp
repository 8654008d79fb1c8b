/*
 * Load starts a routine that begins the background load, swaps the menu canvas for the loading one
 * and copies the progress to the bar once a frame until the load is done.
 */
#include "game/menus/load_manager.h"

#include "game/state/scenes.h"

namespace skyhop {

void LoadManager::Load() { startRoutine(startLoading(scenes::kSelectionMenu)); }

// The name is taken by value, so the routine owns it across its waits; a reference could dangle
// once Load returns.
sky::Routine LoadManager::startLoading(std::string level) {
  std::shared_ptr<sky::AsyncLoad> operation = sky::sceneLoader().loadAsync(level);
  if (auto* c = canvas.get()) c->setActive(false);
  if (auto* c = LoadCanvas.get()) c->setActive(true);
  while (operation && !operation->isDone()) {
    if (auto* bar = progressBar.get()) bar->setValue(operation->progress());
    co_await sky::nextFrame();
  }
}

void LoadManager::describe(sky::TypeBuilder<LoadManager>& b) {
  b.field("progressBar", &LoadManager::progressBar)
      .field("LoadCanvas", &LoadManager::LoadCanvas)
      .field("canvas", &LoadManager::canvas)
      .op("Load", &LoadManager::Load);
}

}  // namespace skyhop
