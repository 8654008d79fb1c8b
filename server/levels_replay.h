// Replaying a run on a shared level: the level's scene, built by the
// server from the design, opened as a file the way the game opens a
// player-made level, with the run's input and frame times.
#pragma once

#include <string>

namespace skyserver {

// The child's side of `skyhop-server verify DIR shared FPS`: replays
// DIR/run.txt on DIR/scene.json and writes DIR/result.json.
int verifySharedMain(const std::string& dir, double fps);

}  // namespace skyserver
