// Marks on the level run under way, cleared when a level starts. A run with
// help (an assist) is not the player's own: it is never sent online.
#pragma once

namespace skyhop::run_marks {

void levelStarted();
void markAssisted();
bool assisted();

}  // namespace skyhop::run_marks
