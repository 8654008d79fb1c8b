#pragma once

#include "platform/reflect.h"

namespace skyhop {
// Registers the level editor's components: the editor, its pieces and view,
// the scene buttons, and the "My levels" list.
void registerEditorTypes(sky::TypeRegistry& r);
}  // namespace skyhop
