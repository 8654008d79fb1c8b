// Works out at scene start which achievements the highest level reached has
// unlocked, and shows them on the settings panel.
#pragma once

#include "game/state/keys.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace skyhop {

class BasarilarManager : public sky::Component {
 public:
  void onStart() override;
  void Basarilar();

  static void describe(sky::TypeBuilder<BasarilarManager>& b);
};

// The achievements in order, with the level they need to pass, their claim
// key and the coins they pay once.
struct Achievement {
  const char* name;
  int levelsAbove;
  const char* claimKey;
  int coins;
};
inline constexpr Achievement kAchievements[5] = {
    {"Rookie", 1, keys::kRookieEnd, 5},   {"Beginner", 3, keys::kBeginnerEnd, 8},
    {"SemiPro", 5, keys::kSemiPro, 10},  {"Pro", 10, keys::kPro, 15},
    {"Extreme", 20, keys::kExtreme, 25},
};

}  // namespace skyhop
