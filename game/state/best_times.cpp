/*
 * Keeps level times in the progress store; reading and recording both go through keyFor, whose
 * empty key marks a number outside the levels.
 */
#include "game/state/best_times.h"

#include <cstdio>
#include <vector>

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

bool recordWin(int level, std::int32_t ms, bool assisted, std::initializer_list<sky::ProgressStore::Value> alongside) {
  const std::string key = keyFor(level);
  const std::int32_t best = key.empty() ? 0 : of(level);
  // With a best of 12340 ms, 12000 replaces it but 12340 does not; a best of 0 admits any positive
  // time.
  const bool beaten = !key.empty() && ms > 0 && !assisted && (best <= 0 || ms < best);
  std::vector<sky::ProgressStore::Value> values(alongside);
  // Written even for an assisted or slower run; only the best is conditional.
  values.emplace_back(kLastWinTime, ms);
  if (beaten) values.emplace_back(key, ms);
  sky::progressStore().setInts(values);
  return beaten;
}

std::string text(std::int32_t ms) {
  const sky::TextArg t[] = {sky::TextArg::runTime(ms)};
  return sky::composeEnglish("{0}", t);
}

}  // namespace skyhop::best_times
