// The achievements: the level each needs passed, its claim key and the
// coins it pays once.
#pragma once

#include "game/state/keys.h"

namespace skyhop {

// In the order they unlock.
struct Achievement {
  const char* name;
  int levelsAbove;
  const char* claimKey;
  int coins;
};
inline constexpr Achievement kAchievements[5] = {
    {"Rookie", 1, keys::kRookieEnd, 5}, {"Beginner", 3, keys::kBeginnerEnd, 8}, {"SemiPro", 5, keys::kSemiPro, 10},
    {"Pro", 10, keys::kPro, 15},        {"Extreme", 20, keys::kExtreme, 25},
};

}  // namespace skyhop
