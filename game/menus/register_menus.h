#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the boot scene, the scene flow and loading, the level grid and
// stage pager, panels, the pause keys, best-time labels and the level record.
void registerMenuTypes(sky::TypeRegistry& r);
}  // namespace skyhop
