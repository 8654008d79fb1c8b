// Sound for a run: the audio device (or silence when headless or when no
// device opens) and the SoundSource component type.
#pragma once

#include <memory>
#include <string>

#include "engine/loop/runtime_system.h"
#include "platform/sound.h"

namespace sky {

class Runtime;
class Settings;

// Registers SoundSource with the scene loader. Safe to call twice.
void registerAudioTypes();

// The "audio" settings section (docs/audio.md) picks the device's rate,
// channels and buffer or switches the device off. Headless runs never open
// it. nullptr with "<file>: /audio/...: <reason>" for bad settings; a device
// that does not open is logged and the run goes on silent.
bool checkAudioSettings(const Settings& settings, std::string* error);
// The player's music and effects volumes of the "audio" section.
bool readSoundLevels(const Settings& settings, SoundLevels& levels, std::string* error);
std::unique_ptr<RuntimeSystem> makeAudioSystem(Runtime& rt, bool headless, const Settings& settings,
                                               std::string* error = nullptr);

}  // namespace sky
