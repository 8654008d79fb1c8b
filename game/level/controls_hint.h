// Shows a newcomer the controls of the device in use (keys, gamepad or the
// on-screen controls) for the first seconds of a level, following the
// device if the player switches.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class ControlsHint : public sky::Component {
 public:
  static constexpr const char* kKeyboardText =
      "Arrows or A/D: run    Space or W: jump (again in the air: double jump)    F: fire    Esc: pause    F11: full screen";
  static constexpr const char* kGamepadText =
      "Left stick or d-pad: run    A: jump (again in the air: double jump)    Start: pause";
  static constexpr const char* kTouchText =
      "Hold the arrows to run    Tap JUMP to jump, again in the air to jump twice";

  sky::Ref<sky::TextLabel> hint;
  float seconds = 8.0f;

  void onStart() override;
  void onFrame() override;

  static const char* textFor(sky::input::Device d);
  static void describe(sky::TypeBuilder<ControlsHint>& b);

 private:
  float shown_ = 0.0f;
};

}  // namespace skyhop
