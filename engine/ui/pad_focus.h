// Moving between buttons with a gamepad: the d-pad (or the stick's
// "Vertical" axis) moves a focus to the nearest shown button that way, the
// south button clicks it, and a scrolling panel follows the focus. Only on
// canvases that ask for it (menus) and, in a paused game, on every canvas:
// during play the same buttons jump and run.
#pragma once

#include "platform/handle.h"
#include "platform/ui.h"

namespace sky {
class Scene;
}

namespace sky::ui {

class PadFocus {
 public:
  // One frame of input. Returns the focused button (nullptr: none).
  UiButton* frame(Scene& scene);
  // A pointer was used: the focus goes until the pad moves it again.
  void clear() { focused_ = nullptr; }
  UiButton* focused() const { return focused_.get(); }

 private:
  Ref<UiButton> focused_;
  float lastStick_ = 0.0f;
};

}  // namespace sky::ui
