// A store that lives only in memory (used before a real store is opened).
#pragma once

#include <map>
#include <string>

#include "platform/store.h"

namespace sky {

class MemoryStore final : public ProgressStore {
 public:
  std::int32_t getInt(std::string_view key) override {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? 0 : it->second;
  }
  bool setInt(std::string_view key, std::int32_t value) override {
    values_[std::string(key)] = value;
    return true;
  }
  const std::map<std::string, std::int32_t>& values() const { return values_; }

 private:
  std::map<std::string, std::int32_t> values_;
};

}  // namespace sky
