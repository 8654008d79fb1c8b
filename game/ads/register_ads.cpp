/*
 * Adds the ad components to the type registry it is handed, each under a string equal to its class
 * name.
 */
#include "game/ads/register_ads.h"

#include "game/ads/inter.h"
#include "game/ads/native_adss.h"
#include "game/ads/reklam_cont.h"

namespace skyhop {

void registerAdsTypes(sky::TypeRegistry& r) {
  sky::registerComponent<ReklamCont>(r, "ReklamCont");
  sky::registerComponent<NativeAdss>(r, "NativeAdss");
  sky::registerComponent<Inter>(r, "Inter");
}

}  // namespace skyhop
