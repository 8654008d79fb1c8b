// The music and effects volumes behind the settings panel (platform/sound.h):
// read from the run's "audio" settings, applied to the mix, and saved into
// the player's settings file. Headless runs keep and save the same values.
#pragma once

#include <memory>
#include <string>

#include "engine/loop/runtime_system.h"
#include "engine/loop/settings.h"

namespace sky {

// Installs itself as soundMix() for its lifetime. `savePath` "" = not saved.
std::unique_ptr<RuntimeSystem> makeSoundMixService(const Settings& settings, std::string savePath, std::string* error);

}  // namespace sky
