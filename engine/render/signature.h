// A running hash of plain values (FNV-1a over 32-bit words): two frames
// with the same signature draw the same picture.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace sky::render {

class Signature {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      std::uint32_t word;
      std::memcpy(&word, c + i, 4);
      h_ = (h_ ^ word) * 1099511628211ull;
    }
    for (; i < n; ++i) h_ = (h_ ^ c[i]) * 1099511628211ull;
  }
  template <typename T>
  void add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace sky::render
