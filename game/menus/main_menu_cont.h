// The main menu's panels and its direct way to the character selection.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace skyhop {

class MainMenuCont : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> SalePanel;
  sky::Ref<sky::SceneObject> credits;

  void SalePanelOpen();
  void SalePanelClose();
  void creditss();
  void GoToPlayerSelection();

  static void describe(sky::TypeBuilder<MainMenuCont>& b);
};

}  // namespace skyhop
