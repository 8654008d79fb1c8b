// 64-bit FNV-1a, the checksum of the kept-run and level-design files. Files
// written before the standard offset basis was used carry one a digit short;
// readers accept both, writers use the standard one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skyhop::fnv {

inline constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
inline constexpr std::uint64_t kOlderOffsetBasis = 1469598103934665603ull;
inline constexpr std::uint64_t kPrime = 1099511628211ull;

inline std::uint64_t add(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kPrime;
  return h;
}

}  // namespace skyhop::fnv
