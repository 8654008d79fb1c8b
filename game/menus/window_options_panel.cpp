/*
 * Shows the display's options in three labels and changes them from button operations. Each
 * operation copies the options, alters one member, hands the whole set back to the display and
 * calls show(), which reads them again, so the labels follow what the display holds and no second
 * copy is kept here.
 */
#include "game/menus/window_options_panel.h"

#include <string>

#include "game/menus/shown.h"
#include "platform/color.h"
#include "platform/display.h"

namespace skyhop {
namespace {

// Must stay ascending with 0, meaning no cap, at the end: frameCapAfter takes the first entry
// above the present cap.
constexpr int kCaps[] = {30, 60, 120, 144, 240, 0};

}  // namespace

// A cap of 75 goes on to 120; at 240 no entry is larger, so the result is 0.
int WindowOptionsPanel::frameCapAfter(int fps) {
  if (fps == 0) return kCaps[0];
  // A cap from the display's rate or a hand-edited file joins the cycle at the next step up.
  for (int c : kCaps)
    if (c > fps) return c;
  return 0;
}

void WindowOptionsPanel::describe(sky::TypeBuilder<WindowOptionsPanel>& b) {
  using P = WindowOptionsPanel;
  b.field("FullscreenState", &P::FullscreenState)
      .field("VsyncState", &P::VsyncState)
      .field("FrameCapState", &P::FrameCapState)
      .op("toggleFullscreen", &P::toggleFullscreen)
      .op("toggleVsync", &P::toggleVsync)
      .op("nextFrameCap", &P::nextFrameCap);
}

void WindowOptionsPanel::onStart() { show(); }

void WindowOptionsPanel::show() {
  const sky::DisplayOptions o = sky::display().options();
  showSwitch(FullscreenState, o.fullscreen);
  showSwitch(VsyncState, o.vsync);
  if (auto* label = FrameCapState.get()) {
    label->text = o.maxFps == 0 ? "NONE" : std::to_string(o.maxFps);
    label->color = sky::Color::white();
  }
}

void WindowOptionsPanel::toggleFullscreen() {
  sky::DisplayOptions o = sky::display().options();
  o.fullscreen = !o.fullscreen;
  sky::display().setOptions(o);
  show();
}

void WindowOptionsPanel::toggleVsync() {
  sky::DisplayOptions o = sky::display().options();
  o.vsync = !o.vsync;
  sky::display().setOptions(o);
  show();
}

void WindowOptionsPanel::nextFrameCap() {
  sky::DisplayOptions o = sky::display().options();
  o.maxFps = frameCapAfter(o.maxFps);
  sky::display().setOptions(o);
  show();
}

}  // namespace skyhop
