// The player's options behind platform/player_options.h: the "player"
// section of the run's settings, applied at once (language, text size) and
// saved into the player's settings file. A file without a language takes
// the system's.
#pragma once

#include <memory>
#include <string>

#include "engine/loop/runtime_system.h"
#include "engine/loop/settings.h"
#include "platform/player_options.h"

namespace sky {

// The "player" section; false with "<file>: /player/<field>: <reason>".
bool readPlayerOptions(const Settings& settings, PlayerOptions& out, std::string* error);

// Installs itself as playerSettings() for its lifetime. `savePath` "" = not saved.
std::unique_ptr<RuntimeSystem> makePlayerOptionsService(const Settings& settings, std::string savePath,
                                                        std::string* error);

}  // namespace sky
