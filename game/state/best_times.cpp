#include "game/state/best_times.h"

#include <cstdio>
#include <vector>

#include "game/state/scenes.h"
#include "platform/store.h"

namespace skyhop::best_times {

std::string keyFor(int level) {
  if (!scenes::isLevelIndex(level)) return {};
  return kKeyPrefix + std::to_string(level);
}

std::int32_t of(int level) {
  const std::string key = keyFor(level);
  if (key.empty()) return 0;
  const std::int32_t ms = sky::progressStore().getInt(key);
  return ms > 0 ? ms : 0;
}

bool recordWin(int level, std::int32_t ms, std::initializer_list<sky::ProgressStore::Value> alongside) {
  const std::string key = keyFor(level);
  const std::int32_t best = key.empty() ? 0 : of(level);
  const bool beaten = !key.empty() && ms > 0 && (best <= 0 || ms < best);
  std::vector<sky::ProgressStore::Value> values(alongside);
  values.emplace_back(kLastWinTime, ms);
  if (beaten) values.emplace_back(key, ms);
  sky::progressStore().setInts(values);
  return beaten;
}

std::string text(std::int32_t ms) {
  if (ms < 0) ms = 0;
  const std::int32_t hundredths = ms / 10;
  const std::int32_t seconds = hundredths / 100;
  char buf[32];
  if (seconds < 60) {
    std::snprintf(buf, sizeof buf, "%d.%02d s", seconds, hundredths % 100);
  } else {
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", seconds / 60, seconds % 60, hundredths % 100);
  }
  return buf;
}

}  // namespace skyhop::best_times
