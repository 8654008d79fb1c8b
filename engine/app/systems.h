// The command line's choice of subsystems (see engine/systems/systems.h).
#pragma once

#include "engine/app/cli.h"
#include "engine/app/run_paths.h"
#include "engine/systems/systems.h"

namespace sky {

// Adapts the command line to the overload that takes SystemOptions. The braces fill that struct by
// position, so the order here must follow its members.
inline bool installSystems(Runtime& rt, const CliOptions& options, ScriptPlayer* script, std::string* error) {
  return installSystems(rt,
                        SystemOptions{options.headless, options.screenshot, options.record, settingsSavePath(options),
                                      gamepadMappingsPath()},
                        script, error);
}

}  // namespace sky
