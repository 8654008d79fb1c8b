// Moved to engine/systems/; this forward keeps code written against the old
// path building. New code includes engine/systems/user_settings.h.
#pragma once
#include "engine/systems/user_settings.h"
