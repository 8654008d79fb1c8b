// Deterministic random source (SplitMix64), the same on every machine.
#pragma once

#include <cstdint>

#include "platform/random.h"

namespace sky {

class SeededRandom final : public Random {
 public:
  explicit SeededRandom(std::uint64_t seed = 0) : state_(seed) {}
  void reseed(std::uint64_t seed) { state_ = seed; }

  int range(int min, int maxExclusive) override {
    // An empty or reversed range returns before next() is called, so it does not advance the
    // sequence.
    if (maxExclusive <= min) return min;
    // Widening before subtracting avoids int overflow: -2147483648 to 2147483647 gives a span of
    // 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
  }
  float range(float min, float max) override {
    // A float holds 24 significant bits, so the conversion is exact and u peaks at
    // 16777215/16777216.
    const float u = static_cast<float>(next() >> 40) / static_cast<float>(1u << 24);  // [0, 1)
    return min + (max - min) * u;
  }
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

}  // namespace sky
