// What the win scene shows of the run just won beyond its time: the stars
// taken and how many the level holds. Written together when a level is
// won; a store from before these keys reads 0 for both, and the win scene
// then leaves its stars line out.
#pragma once

#include <algorithm>
#include <cstdint>

#include "game/state/scenes.h"

namespace skyhop::last_win {

inline constexpr const char* kStars = "LastWinStars";
inline constexpr const char* kStarTotal = "LastWinStarTotal";

// Levels 1-10 are the first stage, 11-20 the second, 21-30 the third.
inline constexpr int kLevelsPerStage = 10;
inline constexpr int kStageCount = 3;

// The stage (0, 1, 2) a level belongs to; the first for any build index
// that is no level.
constexpr int stageOf(std::int32_t buildIndex) {
  if (!scenes::isLevelIndex(buildIndex)) return 0;
  return std::min((buildIndex - scenes::kFirstLevel) / kLevelsPerStage, kStageCount - 1);
}

}  // namespace skyhop::last_win
