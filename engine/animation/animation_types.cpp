/*
 * Registers the AnimationDriver component with its controller, optional model and speed fields;
 * the lookup by name makes a repeated call return early.
 */
#include "engine/animation/animation_types.h"

#include "platform/animation.h"

namespace sky {

void registerAnimationTypes() {
  if (typeRegistry().find("AnimationDriver")) return;
  typeRegistry()
      .component<AnimationDriver>("AnimationDriver")
      .field("controller", &AnimationDriver::controller)
      .optionalField("model", &AnimationDriver::model)
      .field("speed", &AnimationDriver::speed);
}

}  // namespace sky
