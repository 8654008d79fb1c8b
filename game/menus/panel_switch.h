// Shows or hides one panel from a button: the close buttons of panels that
// no menu operation hides (credits, the not-enough-coins message).
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace skyhop {

class PanelSwitch : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> panel;

  void show() {
    if (auto* p = panel.get()) p->setActive(true);
  }
  void hide() {
    if (auto* p = panel.get()) p->setActive(false);
  }

  static void describe(sky::TypeBuilder<PanelSwitch>& b) {
    b.field("panel", &PanelSwitch::panel).op("show", &PanelSwitch::show).op("hide", &PanelSwitch::hide);
  }
};

}  // namespace skyhop
