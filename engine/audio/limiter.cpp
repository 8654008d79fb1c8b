#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace sky::audio {

Limiter::Limiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.0f)),
      release_(1.0f - std::exp(-1.0f / (std::max(1, sampleRate) * std::max(0.001f, releaseSeconds)))) {}

void Limiter::process(float* s, int frames, int channels) {
  for (int f = 0; f < frames; ++f) {
    float* frame = s + static_cast<long>(f) * channels;
    float peak = 0.0f;
    bool broken = false;
    for (int c = 0; c < channels; ++c) {
      broken = broken || !std::isfinite(frame[c]);
      peak = std::max(peak, std::fabs(frame[c]));
    }
    if (broken) {  // a broken decoder must not reach the speakers
      for (int c = 0; c < channels; ++c) frame[c] = 0.0f;
      continue;
    }
    gain_ += (1.0f - gain_) * release_;
    // A hair under the exact ratio, so rounding never lands above the ceiling.
    if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak * 0.99999f;
    for (int c = 0; c < channels; ++c) frame[c] *= gain_;
  }
}

}  // namespace sky::audio
