// The screen the UI is laid out for. Headless runs use the reference size;
// the window sets its drawable size here (and the UI re-anchors).
#pragma once

#include "platform/math.h"

namespace sky::ui {

struct Screen {
  Vec2 pixels{1280.0f, 720.0f};  // drawable size
};

const Screen& screen();
void setScreenPixels(Vec2 pixels);
// Bumped on every change of the screen size.
unsigned screenVersion();

// Canvas size in reference units and pixels per reference unit for a
// drawable of `pixels` (reference 1280 x 720, or 600 x 900 on a screen
// taller than wide, scaled to fit, the other side grown to fill the screen).
float canvasScaleFor(Vec2 pixels);
Vec2 canvasSizeFor(Vec2 pixels);
// Whether a screen of `pixels` is laid out upright (taller than wide).
bool portraitFor(Vec2 pixels);
// What keeps a widget the same size on screen in either orientation: the
// canvas's shorter side over 720.
float shortSideFactor(Vec2 canvasSize);

// Mouse wheel steps of this frame (up positive), and the system's hand-in
// of the steps seen since the last frame.
float wheelSteps();
void setWheelSteps(float steps);

// Touch controls: shown once a touch is seen, hidden when keys or a gamepad
// are used.
void setTouchControlsShown(bool shown);

// Every label's font size is multiplied by this (1, or more for players
// who want larger text); a text that then outgrows its rect shrinks back.
float textScale();
void setTextScale(float scale);

// Players who asked for less motion: the view does not shake.
bool reducedMotion();
void setReducedMotion(bool on);

}  // namespace sky::ui
