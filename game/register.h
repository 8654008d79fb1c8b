#pragma once

namespace skyhop {
// Registers every game component with the scene loader.
void registerGameTypes();
}  // namespace skyhop
