/*
 * Keeps the best time of each level in the progress store and formats times for display. keyFor()
 * is the gate: its empty key makes of() return 0 and recordWin() stop before storing a best.
 */
#include "game/state/best_times.h"

#include <cstdio>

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

bool recordWin(int level, std::int32_t ms) {
  auto& store = sky::progressStore();
  // Stored ahead of the checks, so it changes even when no best is set.
  store.setInt(kLastWinTime, ms);
  const std::string key = keyFor(level);
  if (key.empty() || ms <= 0) return false;
  const std::int32_t best = of(level);
  // A tie is not a new best.
  if (best > 0 && best <= ms) return false;
  store.setInt(key, ms);
  return true;
}

std::string text(std::int32_t ms) {
  if (ms < 0) ms = 0;
  // Integer division truncates: 65329 ms gives 6532 hundredths, then 65 seconds, shown as 1:05.32.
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
