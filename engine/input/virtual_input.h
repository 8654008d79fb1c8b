// Moved to engine/core/; this forward keeps code written against the old
// path building. New code includes engine/core/virtual_input.h.
#pragma once
#include "engine/core/virtual_input.h"
