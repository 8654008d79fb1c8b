#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the level's components: the character, the level managers, the
// fall zone and checkpoints, the camera, the moving platform, the props, the
// level's sound effects and the level record.
void registerLevelTypes(sky::TypeRegistry& r);
}  // namespace skyhop
