// The window options behind the settings panel (platform/display.h): read
// from the run's settings, applied to the window when there is one, and
// saved into the player's settings file. Headless runs keep and save the
// same values, so the panel behaves the same in tests.
#pragma once

#include <memory>
#include <string>

#include "engine/loop/runtime_system.h"
#include "engine/loop/settings.h"
#include "platform/display.h"

namespace sky {

class Runtime;

// Installs itself as display() for its lifetime. `savePath` "" = not saved.
// nullptr with the reason for a bad "window" section.
std::unique_ptr<RuntimeSystem> makeDisplayService(Runtime& rt, const Settings& settings, std::string savePath,
                                                  std::string* error);

}  // namespace sky
