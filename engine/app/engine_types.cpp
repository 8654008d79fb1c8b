/*
 * Registers the component types of physics, UI, rendering, audio and animation by calling each
 * module's own registration function in turn.
 */
#include "engine/app/engine_types.h"

#include "engine/animation/animation_types.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_types.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"

namespace sky {

void registerEngineTypes() {
  registerPhysicsTypes();
  registerUiTypes();
  registerRenderTypes();
  registerAudioTypes();
  registerAnimationTypes();
}

}  // namespace sky
