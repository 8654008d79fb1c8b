#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the rewarded, banner and interstitial ad components.
void registerAdsTypes(sky::TypeRegistry& r);
}  // namespace skyhop
