#include "game/ads/native_adss.h"

#include "platform/ads.h"

namespace skyhop {

void NativeAdss::describe(sky::TypeBuilder<NativeAdss>& b) { b.op("DestroyBanner", &NativeAdss::destroyBannerOp); }

void NativeAdss::onCreate() { instance = this; }

void NativeAdss::onStart() {
  auto& ads = sky::adsService();
  // The service keeps the banner (and replaces one still up), so nothing
  // here has to outlive the scene.
  auto banner =
      ads.createBanner(ads.adUnitId(sky::AdFormat::Banner), sky::BannerSize::standard(), sky::BannerPlace::Bottom);
  banner->loadAd(sky::AdQueryBuilder().build());
  banner->show();
}

void NativeAdss::DestroyBanner() {
  if (auto banner = sky::adsService().lastBanner()) banner->destroy();
}

}  // namespace skyhop
