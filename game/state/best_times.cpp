#include "game/state/best_times.h"

#include <cstdio>

#include "game/state/scenes.h"
#include "platform/store.h"
#include "platform/text.h"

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

bool recordWin(int level, std::int32_t ms, bool assisted) {
  auto& store = sky::progressStore();
  store.setInt(kLastWinTime, ms);
  const std::string key = keyFor(level);
  if (key.empty() || ms <= 0 || assisted) return false;
  const std::int32_t best = of(level);
  if (best > 0 && best <= ms) return false;
  store.setInt(key, ms);
  return true;
}

std::string text(std::int32_t ms) {
  const sky::TextArg t[] = {sky::TextArg::runTime(ms)};
  return sky::composeEnglish("{0}", t);
}

}  // namespace skyhop::best_times
