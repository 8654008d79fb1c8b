#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the level objects: the moving platform and the props.
void registerObjectTypes(sky::TypeRegistry& r);
}  // namespace skyhop
