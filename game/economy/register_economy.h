#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the wallets and their feedback, skins and their selection, case
// opening, achievements, and the PlayerS and WSprites records.
void registerEconomyTypes(sky::TypeRegistry& r);
}  // namespace skyhop
