// The remapping behind platform/input.h's Controls: the run's key and
// gamepad bindings changed at once in the input stage's devices and saved
// into the player's settings file ("bindings" section).
#pragma once

#include <memory>
#include <string>

#include "engine/loop/runtime_system.h"

namespace sky {

class Runtime;

// Installs itself as input::controls() for its lifetime. `savePath` "" = not saved.
std::unique_ptr<RuntimeSystem> makeControlsService(Runtime& rt, std::string savePath);

}  // namespace sky
