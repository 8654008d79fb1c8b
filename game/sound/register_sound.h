#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the sound switch, the music, the level sounds and the effect
// sounds (trigger, start and button clicks).
void registerSoundTypes(sky::TypeRegistry& r);
}  // namespace skyhop
