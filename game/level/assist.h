// Assists (a slower game, more time, falls that cost no heart) for players
// who want them. A run with any assist on still wins, pays and unlocks as
// usual, but it is marked: it is kept as no best time and no ghost, and it
// must never be submitted online.
#pragma once

namespace skyhop::assist {

// A level run starts (its marks were cleared): marked if an assist is on.
void beginRun();
// Once a frame in a level: marks the run if an assist is on and applies
// the game speed.
void frame();
// Whether the current (or last) level run was played with an assist.
bool runAssisted();

bool extraTime();
bool infiniteHearts();
// The level's time limit with the extra-time assist (+50 %).
float timeLimit(float seconds);

}  // namespace skyhop::assist
