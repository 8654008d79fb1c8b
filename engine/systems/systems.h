// Which subsystems a run gets: headless runs get the same input, UI, audio
// and ads logic without the window, the GPU and the audio device.
#pragma once

#include <string>

namespace sky {

class Runtime;
class ScriptPlayer;

struct SystemOptions {
  bool headless = true;
  std::string screenshot;  // with a window: the last frame is written here
  std::string record;  // the player's input is written here
  std::string settingsSavePath;  // where the settings panel saves; "" = nowhere
  std::string gamepadMappings;  // the player's gamepad mappings file, if any
};

// Adds the subsystems for this run. False with a reason (bad settings).
bool installSystems(Runtime& rt, const SystemOptions& options, ScriptPlayer* script, std::string* error);

// Runs one frame, ignoring the run's limits: with a window, of the real
// elapsed time; headless, fixed.
void runFrame(Runtime& rt);

}  // namespace sky
