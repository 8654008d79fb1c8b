#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the sound switch and music, the achievements, the rewarded,
// banner and interstitial ads.
void registerSoundAdsTypes(sky::TypeRegistry& r);
}  // namespace skyhop
