// Opens the level's pause menu when the window loses focus, so that the
// game comes back paused instead of straight into play, and lets Escape
// (or a gamepad's start button) open and close it.
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace skyhop {

class PauseKeys : public sky::Component {
 public:
  void onFrame() override;
};

}  // namespace skyhop
