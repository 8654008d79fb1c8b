#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the economy and menu components (wallets, skins, case opening,
// scene flow, level grid, stage pager) and the PlayerS and WSprites records.
void registerEconomyTypes(sky::TypeRegistry& r);
}  // namespace skyhop
