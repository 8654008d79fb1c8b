// The player's gamepad mappings: SDL's game-controller mapping lines
// ("GUID,name,a:b0,...,platform:Linux,"), one a line, "#" for comments, so a
// controller SDL does not know can be used. Loaded before the gamepad
// subsystem starts, so pads plugged in at start-up are seen with them.
#pragma once

#include <string>
#include <vector>

namespace sky {

// Adds the file's mappings; lines for another platform are skipped. A
// missing file adds nothing and is no problem. Lines SDL refuses are
// reported as "<file>:<line>: <reason>". Returns how many were added.
int loadGamepadMappings(const std::string& path, std::vector<std::string>* warnings);

}  // namespace sky
