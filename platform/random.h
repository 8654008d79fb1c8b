#pragma once

#include <cstdint>

namespace sky {

// Uniform random source, seeded by the runtime (--seed) so runs repeat.
class Random {
 public:
  virtual ~Random() = default;
  // Integer in [min, max); returns min when max <= min.
  virtual int range(int min, int maxExclusive) = 0;
  // Float in [min, max].
  virtual float range(float min, float max) = 0;
};

Random& randomSource();

}  // namespace sky
