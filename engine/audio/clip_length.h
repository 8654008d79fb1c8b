// Length of a sound file, read from its header, so that play state is the
// same with and without an audio device.
#pragma once

#include <optional>
#include <string>

namespace sky {

// Seconds of sound in a RIFF/WAVE (PCM) or Ogg Vorbis file; nullopt with the
// reason when the file cannot be read or is neither.
std::optional<double> soundFileSeconds(const std::string& fullPath, std::string* why);

}  // namespace sky
