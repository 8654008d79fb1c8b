// Which subsystems a run gets: headless runs get the same input, UI, audio
// and ads logic without the window, the GPU and the audio device.
#pragma once

#include <string>

#include "engine/app/cli.h"

namespace sky {

class Runtime;
class ScriptPlayer;

// Adds the subsystems for this run. False with a reason (bad settings).
bool installSystems(Runtime& rt, const CliOptions& options, ScriptPlayer* script, std::string* error);

// Runs one frame, ignoring the run's limits: with a window, of the real
// elapsed time; headless, fixed.
void runFrame(Runtime& rt);

}  // namespace sky
