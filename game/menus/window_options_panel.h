// The settings panel's window rows: fullscreen, vsync and the frame cap.
// Each button changes one option; the change applies at once and is kept
// in the player's settings file.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

class WindowOptionsPanel : public sky::Component {
 public:
  sky::Ref<sky::TextLabel> FullscreenState, VsyncState, FrameCapState;

  void onStart() override;

  void toggleFullscreen();
  void toggleVsync();
  // 30, 60, 120, 144, 240, then no cap, then 30 again.
  void nextFrameCap();

  // The cap after `fps` in that cycle.
  static int frameCapAfter(int fps);
  static void describe(sky::TypeBuilder<WindowOptionsPanel>& b);

 private:
  void show();
};

}  // namespace skyhop
