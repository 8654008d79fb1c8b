#pragma once

namespace sky {
// Registers AnimationDriver with the scene loader. Safe to call twice.
void registerAnimationTypes();
}  // namespace sky
