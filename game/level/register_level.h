#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the level's components: the character, the level managers, the
// fall zone and checkpoints, the camera, the run timer and the controls hint.
void registerLevelTypes(sky::TypeRegistry& r);
}  // namespace skyhop
