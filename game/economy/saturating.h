// Wallet and counter arithmetic that stops at the ends of the 32-bit range
// instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace skyhop {

constexpr std::int32_t saturate(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
  return saturate(static_cast<std::int64_t>(a) + b);
}

constexpr std::int32_t saturatingSub(std::int32_t a, std::int32_t b) {
  return saturate(static_cast<std::int64_t>(a) - b);
}

}  // namespace skyhop
