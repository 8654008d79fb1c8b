// A run of another player downloaded to race: the ghost shows it in place
// of the player's kept run the next times its level starts.
#pragma once

#include <string>

namespace skyhop::rival_run {

void set(int level, std::string player, std::string bytes);
// The run's file bytes for `level`, or nullptr.
const std::string* forLevel(int level);
const std::string& player();

}  // namespace skyhop::rival_run
