// The main menu's loading screen: opens the character selection in the
// background and shows how far the load has got.
#pragma once

#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class LoadManager : public sky::Component {
 public:
  sky::Ref<sky::UiSlider> progressBar;
  sky::Ref<sky::SceneObject> LoadCanvas;
  sky::Ref<sky::SceneObject> canvas;

  void Load();

  static void describe(sky::TypeBuilder<LoadManager>& b);

 private:
  sky::Routine startLoading(std::string level);
};

}  // namespace skyhop
