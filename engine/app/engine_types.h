#pragma once

namespace sky {
// Registers the runtime's own component types (colliders, UI widgets,
// sound sources, renderers) with the scene loader. Safe to call twice.
void registerEngineTypes();
}  // namespace sky
