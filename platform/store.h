// Persistent integers by exact, case-sensitive text key. A missing key reads
// 0. A write is committed before the call returns wherever the disk allows;
// one that cannot be yet (the file busy, the disk full) is kept, read back
// by getInt, and written as soon as it can be.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

namespace sky {

class ProgressStore {
 public:
  using Value = std::pair<std::string_view, std::int32_t>;

  virtual ~ProgressStore() = default;
  virtual std::int32_t getInt(std::string_view key) = 0;
  // False (with a logged reason) if the value is not committed yet.
  virtual bool setInt(std::string_view key, std::int32_t value) = 0;
  // Several values in one commit: after a crash the store holds all of them
  // or none. Stores kept only in memory write them one by one.
  virtual bool setInts(std::span<const Value> values) {
    bool ok = true;
    for (const auto& [key, value] : values) ok = setInt(key, value) && ok;
    return ok;
  }
  bool setInts(std::initializer_list<Value> values) {
    return setInts(std::span<const Value>(values.begin(), values.size()));
  }
};

ProgressStore& progressStore();

}  // namespace sky
