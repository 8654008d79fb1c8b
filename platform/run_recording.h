// Every scene's run is recorded as it plays: each frame's delta and input
// from the moment the scene opened, so that a run can be replayed exactly
// somewhere else (a server proving a level's time).
#pragma once

#include <string>

namespace sky {

struct SceneRun {
  std::string scene;  // the scene's name ("" before any scene was left)
  int buildIndex = -1;
  std::string recording;  // "" when nothing was recorded or it grew too long
};

// The run of the scene that was left last, complete up to the frame that
// left it.
const SceneRun& lastSceneRun();

}  // namespace sky
