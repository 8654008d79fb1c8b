// Moved to engine/systems/; this forward keeps code written against the old
// path building. New code includes engine/systems/display_service.h.
#pragma once
#include "engine/systems/display_service.h"
