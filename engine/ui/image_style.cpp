#include "engine/ui/image_style.h"

#include <algorithm>

namespace sky::ui {

ImageShape imageShape(const UiImage& img, bool isButton, Vec2 rectSize, Vec2 canvasSize) {
  const float shortSide = std::max(0.0f, std::min(rectSize.x, rectSize.y));
  const bool plain = img.picture.empty();
  // A rect reaching both edges of the canvas along an axis is a backdrop or
  // a bar; rounding it would notch the screen's edges.
  const bool spans = rectSize.x >= canvasSize.x - 1.0f || rectSize.y >= canvasSize.y - 1.0f;
  const bool panel = plain && !spans && shortSide >= 40.0f;
  const bool automatic = plain && !spans && (isButton || panel);
  ImageShape s;
  s.radius =
      img.cornerRadius >= 0.0f ? img.cornerRadius : (automatic ? (isButton ? kButtonRadius : kPanelRadius) : 0.0f);
  s.radius = std::min(s.radius, shortSide * 0.5f);
  s.shadow = img.shadow >= 0.0f ? img.shadow : (automatic ? (isButton ? kButtonShadow : kPanelShadow) : 0.0f);
  return s;
}

}  // namespace sky::ui
