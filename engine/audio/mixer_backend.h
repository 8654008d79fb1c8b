// The audio device through SDL2_mixer: effects as chunks on mixing
// channels, music streamed.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_service.h"

namespace sky {

struct MixerOptions {
  int frequency = 44100;
  int channels = 32;  // mixing channels for effects
  int buffer = 1024;  // sample frames per device buffer
};

// Opens the device; nullptr (with a log line saying why) when there is none.
std::unique_ptr<AudioBackend> openMixerBackend(const MixerOptions& options);

}  // namespace sky
