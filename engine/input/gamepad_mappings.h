// The player's gamepad mappings: SDL's game-controller mapping lines
// ("GUID,name,a:b0,...,platform:Linux,"), one a line, "#" for comments, so a
// controller SDL does not know can be used. Loaded before the gamepad
// subsystem starts, so pads plugged in at start-up are seen with them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sky {

// Far more than the pads anyone owns; SDL's own list for a system is smaller.
inline constexpr int kMaxGamepadMappings = 2000;
inline constexpr std::size_t kMaxGamepadMappingBytes = std::size_t{1} << 20;

// Adds the file's mappings; lines for another platform are skipped. A
// missing file adds nothing and is no problem. Lines SDL refuses are
// reported as "<file>:<line>: <reason>". A file over 1 MiB is refused and
// lines past the first kMaxGamepadMappings for this system are ignored,
// each with a warning. Returns how many were added.
int loadGamepadMappings(const std::string& path, std::vector<std::string>* warnings);

}  // namespace sky
