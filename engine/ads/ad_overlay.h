// What the ads put on screen, as plain rectangles and texts in drawable
// pixels (origin top left, y down), laid out for a screen size: the banner
// at the bottom centre (320 x 50 UI units, scaled like the UI), and a
// full-screen ad with its house advert, the video's progress and, once it
// may be used, the close control in the top right corner. A full-screen ad
// hides the banner while it shows. The renderer
// draws these after the UI; the same layout answers where the close
// control is for pointer input.
#pragma once

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace sky {

class LocalAdsService;

struct OverlayRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Color color;
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct OverlayText {
  Vec2 center{0.0f};  // the text is centred on this point
  float size = 24.0f;  // pixels
  Color color = Color::white();
  std::string text;
};

struct AdOverlay {
  // In drawing order.
  std::vector<OverlayRect> rects;
  std::vector<OverlayText> texts;  // on top of the rects
  bool banner = false;
  OverlayRect bannerRect;
  bool fullScreen = false;
  bool closeControl = false;
  OverlayRect closeRect;
  bool empty() const { return rects.empty() && texts.empty(); }
};

AdOverlay buildAdOverlay(const LocalAdsService& service, Vec2 pixels);

}  // namespace sky
