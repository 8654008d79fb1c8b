// A run of another player downloaded to race: the ghost shows it in place
// of the player's kept run the next times its level starts.
#pragma once

#include <string>

namespace skyhop::rival_run {

// The build index a level made by a player plays under (a shared level's).
inline constexpr int kPlayerMade = -1;

void set(int level, std::string player, std::string bytes);
// The run's file bytes for `level`, or nullptr.
const std::string* forLevel(int level);
const std::string& player();

}  // namespace skyhop::rival_run
