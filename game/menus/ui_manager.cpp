/*
 * Turns menu operations into changes of the time scale, panel visibility and scene loads. The
 * scene-changing operations first put the time scale back to 1, since MenuButton may have left it
 * at 0, and then take a build index from the active scene, the progress store or a constant. The
 * retry, next and main-menu operations meant to leave a scene with a banner also destroy it before
 * loading.
 */
#include "game/menus/ui_manager.h"

#include <cstdint>

#include "game/ads/native_adss.h"
#include "game/economy/saturating.h"
#include "game/editor/session.h"
#include "game/state/keys.h"
#include "game/state/scenes.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/store.h"

namespace skyhop {
namespace {

void setTimeScale(float s) { sky::gameClock().setTimeScale(s); }

std::int32_t stored(const char* key) { return sky::progressStore().getInt(key); }

// The next build index after a stored one; stops at the top of the range.
std::int32_t after(std::int32_t index) { return saturatingAdd(index, 1); }

// Flips what is effectively visible rather than the panel's own flag: a panel under an inactive
// parent counts as hidden, so it is set active.
void togglePanel(const sky::Ref<sky::SceneObject>& panel) {
  if (auto* p = panel.get()) p->setActive(!p->activeInHierarchy());
}

}  // namespace

// The most recently created manager takes the shared slot, replacing an earlier one.
void UIManager::onCreate() { instance = this; }

void UIManager::MenuButton() {
  setTimeScale(0.0f);
  if (auto* p = MenuPanelBG.get()) p->setActive(true);
}

void UIManager::CloseMenuButtonContinue() {
  setTimeScale(1.0f);
  if (auto* p = MenuPanelBG.get()) p->setActive(false);
}

void UIManager::NewGame() {
  setTimeScale(1.0f);
  if (editor::playingUserLevel()) {
    // A user level has no build index: play its file again.
    auto& s = editor::session();
    std::string err;
    // If the design cannot be played, the reason is logged and the current scene stays, with time
    // already running again.
    if (!editor::playDesign(s.history.design(), s.returnScene, s.fromMyLevels, &err)) sky::logWarning(err);
    return;
  }
  auto& loader = sky::sceneLoader();
  loader.load(loader.activeBuildIndex());
}

void UIManager::nextLevelPref() {
  setTimeScale(1.0f);
  // Loads one past the stored index, while retryy loads the index itself: a stored 7 gives 8 here
  // and 7 there. Neither writes the store.
  sky::sceneLoader().load(after(stored(keys::kNextLevel)));
}

void UIManager::retryy() {
  setTimeScale(1.0f);
  sky::sceneLoader().load(stored(keys::kNextLevel));
}

void UIManager::retryForLoseScene() {
  NativeAdss::DestroyBanner();
  setTimeScale(1.0f);
  // The result-scene pair reads kButton instead of kNextLevel, again as it stands for a retry and
  // plus one for the next level.
  sky::sceneLoader().load(stored(keys::kButton));
}

void UIManager::NextForWinScene() {
  NativeAdss::DestroyBanner();
  setTimeScale(1.0f);
  sky::sceneLoader().load(after(stored(keys::kButton)));
}

void UIManager::gtmm() {
  setTimeScale(1.0f);
  NativeAdss::DestroyBanner();
  sky::sceneLoader().load(scenes::kMainMenu);
}

void UIManager::openSettingsPanel() { togglePanel(settingsPanelBG); }

void UIManager::openbasarilarPanelBG() { togglePanel(basarilarPanelBG); }

void UIManager::describe(sky::TypeBuilder<UIManager>& b) {
  // The operations are registered by string, so a method can be renamed in C++ without changing
  // the name it is bound under.
  b.optionalField("NextLevel", &UIManager::NextLevel)
      .optionalField("retry", &UIManager::retry)
      .optionalField("MenuPanelBG", &UIManager::MenuPanelBG)
      .optionalField("settingsPanelBG", &UIManager::settingsPanelBG)
      .optionalField("basarilarPanelBG", &UIManager::basarilarPanelBG)
      .op("MenuButton", &UIManager::MenuButton)
      .op("CloseMenuButtonContinue", &UIManager::CloseMenuButtonContinue)
      .op("NewGame", &UIManager::NewGame)
      .op("nextLevelPref", &UIManager::nextLevelPref)
      .op("retryy", &UIManager::retryy)
      .op("retryForLoseScene", &UIManager::retryForLoseScene)
      .op("NextForWinScene", &UIManager::NextForWinScene)
      .op("gtmm", &UIManager::gtmm)
      .op("openSettingsPanel", &UIManager::openSettingsPanel)
      .op("openbasarilarPanelBG", &UIManager::openbasarilarPanelBG);
}

}  // namespace skyhop
