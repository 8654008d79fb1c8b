#pragma once

namespace sky {
// Registers Camera, ShapeRenderer, Model, DirectionalLight, Environment and
// InterpolatedMotion with the scene loader. Safe to call twice.
void registerRenderTypes();
}  // namespace sky
