// Moved to engine/loop/; this forward keeps code written against the old
// path building. New code includes engine/loop/settings.h.
#pragma once
#include "engine/loop/settings.h"
