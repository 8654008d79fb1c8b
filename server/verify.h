// Verification: a run's recording is replayed headless by the game's own
// engine and game code, in a child process of this program with a bound on
// its time and memory, and the run counts only if the replay wins the level
// in the time claimed.
#pragma once

#include <string>
#include <vector>

#include "server/config.h"

namespace skyserver {

struct Replay {
  int level = 0;  // build index of the level
  std::string recording;  // a run recording, or an input script with fps
  double fps = 0.0;  // > 0: the recording is an input script at this rate
  std::string sceneJson;  // a shared level's scene (then `level` is unused)
};

struct Verdict {
  bool won = false;
  int ms = 0;  // the level's best-time clock at the finish
  std::string ghost;  // the game's best-run file of the replay
  std::string reason;  // why it did not win
};

Verdict verifyRun(const Replay& r, const Config& c);

// The child's side: `skyhop-server verify DIR LEVEL FPS` replays DIR/run.txt
// and writes DIR/result.json and DIR/ghost.run.
int verifyMain(int argc, char** argv);

// Build indices of the roster's levels (scenes named LevelNN), for this
// build's assets.
std::vector<int> levelIndices(std::string* error);

}  // namespace skyserver
