// Menu operations of the level and result scenes: pause, restart, retry,
// next level, back to the main menu, and two panel toggles.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class UIManager : public sky::Component {
 public:
  static inline sky::Ref<UIManager> instance;

  // Every reference may stay unset: a scene carries only the panels and
  // buttons it uses, and an operation on an unset panel does nothing.
  sky::Ref<sky::UiButton> NextLevel;
  sky::Ref<sky::UiButton> retry;
  sky::Ref<sky::SceneObject> MenuPanelBG;
  sky::Ref<sky::SceneObject> settingsPanelBG;
  sky::Ref<sky::SceneObject> basarilarPanelBG;

  void onCreate() override;

  void MenuButton();
  void CloseMenuButtonContinue();
  void NewGame();
  void nextLevelPref();
  void retryy();
  void retryForLoseScene();
  void NextForWinScene();
  void gtmm();
  void openSettingsPanel();
  void openbasarilarPanelBG();

  static void describe(sky::TypeBuilder<UIManager>& b);
};

}  // namespace skyhop
