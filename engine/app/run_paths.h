// Where a run reads and writes: assets, settings, gamepad mappings, progress
// (docs/command-line.md, "Files").
#pragma once

#include <string>

#include "engine/app/cli.h"
#include "engine/systems/user_settings.h"

namespace sky {

// The shipped defaults, then --settings or else the player's file.
SettingsSources runSettingsSources(const CliOptions& options);
// The player's gamepad mappings, or "" when there is no configuration folder.
std::string gamepadMappingsPath();
// Where the settings panel saves: the player's file, or "" under --settings
// (a file named for one run is never rewritten).
std::string settingsSavePath(const CliOptions& options);
// --paths: one "what path" line each.
void printRunPaths(const CliOptions& options);

}  // namespace sky
