// How a UiImage's rectangle is shaped when drawn: its corner radius and
// drop shadow, with the automatic defaults resolved.
#pragma once

#include "platform/ui.h"

namespace sky::ui {

struct ImageShape {
  float radius = 0.0f;  // reference units, at most half the shorter side
  float shadow = 0.0f;  // blur size in reference units; 0: none
};

inline constexpr float kButtonRadius = 14.0f;
inline constexpr float kPanelRadius = 18.0f;
inline constexpr float kButtonShadow = 8.0f;
inline constexpr float kPanelShadow = 14.0f;

// Automatic looks round plain-colour buttons and panels; pictures, thin
// bars and what spans the whole canvas keep square corners.
ImageShape imageShape(const UiImage& img, bool isButton, Vec2 rectSize, Vec2 canvasSize);

}  // namespace sky::ui
