#include "game/ads/inter.h"

namespace skyhop {

void Inter::describe(sky::TypeBuilder<Inter>& b) { b.op("ShowAd", &Inter::ShowAd); }

void Inter::onStart() { ReklamCall(); }

void Inter::ReklamCall() {
  auto& ads = sky::adsService();
  myAd = ads.createInterstitial(ads.adUnitId(sky::AdFormat::Interstitial));
  myAd->loadAd(sky::AdQueryBuilder().build());
}

void Inter::ShowAd() {
  // The service shows nothing while the ad has not loaded.
  if (myAd) myAd->show();
}

}  // namespace skyhop
