// One headless run of the level bot on a scene, in a runtime of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/bot/level_bot.h"

namespace sky {

struct BotRun {
  std::string scene;  // a roster name, or a scene file path when `sceneIsFile`
  bool sceneIsFile = false;
  std::vector<BotCue> cues;
  BotRules rules;  // the game's: every field must be given
  int traceEvery = 0;  // frames between position lines on standard error; 0 for none
  std::string winScene, loseScene;
  int seconds = 300;  // gives up after this much level time
  // Told the fraction of the time budget used, every 60 frames; returning
  // false cancels the run.
  std::function<bool(float)> progress;
};

struct BotResult {
  enum class Outcome { Won, Lost, TimedOut, Cancelled, Broken } outcome = Outcome::Broken;
  long frames = 0;  // frames played at 60 fps
  float seconds = 0.0f;
  float furthestX = 0.0f;  // furthest x stood on
  float lastX = 0.0f;
  std::size_t cuesDone = 0, cueCount = 0;
  std::string script;  // the input script that replays the run
  int stars = 0, totalStars = 0;  // taken, and in the level at its start
  int falls = 0;  // times put back at a checkpoint
  float firstFallX = 0.0f;  // where the first fall began
  float margin = 0.0f;  // smallest landing margin; NaN when none was measured
  std::string error;  // Broken: why the scene did not start
};

// Needs the game's component types registered; installs a memory store for
// the run, so nothing it does reaches the player's progress.
BotResult runLevelBot(const BotRun& run);

}  // namespace sky
