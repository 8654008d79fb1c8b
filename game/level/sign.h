// A sign by the path where an action is first needed: while the character
// is within `range` of it, the level's hint label shows the sign's text for
// the kind of device the player uses.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class Sign : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> player;
  sky::Ref<sky::TextLabel> label;
  float range = 3.0f;
  std::string keyboard;  // also shown before any input
  std::string gamepad;  // empty: the keyboard text
  std::string touch;  // empty: the keyboard text

  void onFrame() override;
  const std::string& currentText() const;
  static void describe(sky::TypeBuilder<Sign>& b);

 private:
  bool showing_ = false;
};

}  // namespace skyhop
