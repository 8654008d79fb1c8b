/*
 * Turns the current state of the ads service into a flat list of rectangles and texts for one
 * screen size. Nothing is kept between calls, so drawing and hit testing agree as long as they
 * pass the same service state and size. Either the banner or the full-screen ad is laid out, not
 * both. Lengths are written in UI units and multiplied by k to get pixels, and the push order is
 * the drawing order.
 */
#include "engine/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ads/house_ads.h"
#include "engine/ads/local_ads.h"
#include "engine/ui/ui_screen.h"

namespace sky {
namespace {

// Rounds up, so a countdown shows 5 for 4.2 s left and reaches 0 only at the end. The small
// subtraction keeps float noise from adding a second: 3.0005 gives 3, not 4. Negative input gives
// 0.
std::string wholeSeconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(std::max(0.0, s) - 1e-3)));
  return buf;
}

}  // namespace

AdOverlay buildAdOverlay(const LocalAdsService& service, Vec2 pixels) {
  AdOverlay o;
  const float k = ui::canvasScaleFor(pixels);  // pixels per UI unit

  const FullScreenAd* f = service.fullScreen();
  // f is dereferenced further down only under this flag, which includes the null check.
  const bool fullScreen = f && service.fullScreenOpen();
  // A full-screen ad covers everything, the banner too: drawing the banner
  // first would still put its title over the ad, since texts go after rects.
  if (const LocalBanner* b = fullScreen ? nullptr : service.bannerOnScreen()) {
    // The modulo wraps creative numbers past the end of the table back to its start.
    const HouseAdvert& ad = kHouseAdverts[static_cast<std::size_t>(b->creative()) % kHouseAdvertCount];
    const Vec2 size{static_cast<float>(b->size().width) * k, static_cast<float>(b->size().height) * k};
    const float left = (pixels.x - size.x) * 0.5f;
    const float top = b->position() == BannerPlace::Bottom ? pixels.y - size.y : 0.0f;
    o.banner = true;
    o.bannerRect = {{left, top}, {left + size.x, top + size.y}, ad.background};
    o.rects.push_back(o.bannerRect);
    // The accent strip lies over the banner's left edge, so it has to follow the background
    // rectangle.
    o.rects.push_back({{left, top}, {left + 6.0f * k, top + size.y}, ad.accent});
    o.texts.push_back({{left + size.x * 0.5f, top + size.y * 0.5f}, 18.0f * k, ad.accent, ad.title});
  }

  if (fullScreen) {
    const HouseAdvert& ad = kHouseAdverts[static_cast<std::size_t>(f->creative()) % kHouseAdvertCount];
    o.fullScreen = true;
    o.rects.push_back({{0.0f, 0.0f}, pixels, ad.background});
    const Vec2 c{pixels.x * 0.5f, pixels.y * 0.5f};
    o.texts.push_back({{c.x, c.y - 80.0f * k}, 56.0f * k, ad.accent, ad.title});
    o.texts.push_back({{c.x, c.y}, 26.0f * k, Color::white(), ad.line});
    // The video's progress along the bottom.
    const double length = f->behaviour().watchLength;
    // Share of the video watched, capped at 1: 2 s of 5 s gives 0.4. A length of zero counts as
    // finished, which also avoids the division by zero.
    const float done = length > 0.0 ? static_cast<float>(std::min(1.0, f->watched() / length)) : 1.0f;
    const float barTop = pixels.y - 24.0f * k;
    // The dark track spans the full width and goes in first; the accent part then covers the
    // watched share of it.
    o.rects.push_back({{0.0f, barTop}, {pixels.x, pixels.y}, Color::rgba(0.0f, 0.0f, 0.0f, 0.5f)});
    o.rects.push_back({{0.0f, barTop}, {pixels.x * done, pixels.y}, ad.accent});
    o.texts.push_back({{c.x, 30.0f * k}, 20.0f * k, Color::rgba(1.0f, 1.0f, 1.0f, 0.8f), "Advertisement"});
    if (f->format() == AdFormat::Rewarded) {
      const double left = length - f->watched();
      o.texts.push_back({{c.x, c.y + 90.0f * k},
                         24.0f * k,
                         Color::yellow(),
                         f->rewardEarned() ? std::string("Reward earned") : "Reward in " + wholeSeconds(left) + " s"});
    }
    if (f->closeControlShown()) {
      const float side = 64.0f * k;
      const float margin = 16.0f * k;
      o.closeControl = true;
      // The same rectangle is drawn and handed out for hit testing, so the visible box is the
      // clickable one. At 1280 pixels wide with k = 1 it spans x 1200 to 1264 and y 16 to 80.
      o.closeRect = {
          {pixels.x - margin - side, margin}, {pixels.x - margin, margin + side}, Color::rgba(0.0f, 0.0f, 0.0f, 0.6f)};
      o.rects.push_back(o.closeRect);
      o.texts.push_back(
          {{(o.closeRect.min.x + o.closeRect.max.x) * 0.5f, (o.closeRect.min.y + o.closeRect.max.y) * 0.5f},
           40.0f * k,
           Color::white(),
           "X"});
    } else {
      // Until the control appears, its corner shows the seconds left, and closeControl stays false
      // so that pointer input has nothing to hit.
      const double left = f->behaviour().closeAfter - f->watched();
      o.texts.push_back({{pixels.x - 60.0f * k, 48.0f * k}, 22.0f * k, Color::white(), wholeSeconds(left)});
    }
  }
  return o;
}

}  // namespace sky
