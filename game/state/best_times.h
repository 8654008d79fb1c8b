// Best times: one key per level in the progress store, whole milliseconds,
// 0 (never written) while the level has not been won. The time of the last
// won run sits under its own key for the win scene to show.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/store.h"

namespace skyhop::best_times {

inline constexpr const char* kLastWinTime = "LastWinTime";
inline constexpr const char* kKeyPrefix = "BestTime";

// "BestTime1" .. "BestTime30"; empty for a number that is no level.
std::string keyFor(int level);

// The stored best time of a level in milliseconds; 0 when it has none (a
// hand-edited negative value counts as none).
std::int32_t of(int level);

// A win of `level` in `ms`: stores it as the last win time and, when it
// beats the stored best (or there is none), as the new best. Returns
// whether it is a new best. Times of 0 or less are not kept as a best, nor
// is any time of an assisted run. `alongside` is written in the same
// commit, so that a crash keeps all of the win or none of it.
bool recordWin(int level, std::int32_t ms, bool assisted = false,
               std::initializer_list<sky::ProgressStore::Value> alongside = {});

// "12.34 s" below a minute, "1:05.32" from a minute on (hundredths,
// truncated).
std::string text(std::int32_t ms);

}  // namespace skyhop::best_times
