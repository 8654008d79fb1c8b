// Persistent integers by exact, case-sensitive text key. A missing key reads
// 0. Every write is committed before the call returns.
#pragma once

#include <cstdint>
#include <string_view>

namespace sky {

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;
  virtual std::int32_t getInt(std::string_view key) = 0;
  // False (with a logged reason) if the value could not be committed.
  virtual bool setInt(std::string_view key, std::int32_t value) = 0;
};

ProgressStore& progressStore();

}  // namespace sky
