/*
 * Starts a timer when the player enters the trigger, then sets the angle of the hinge children
 * from it on each frame.
 */
#include "game/objects/finish_gate.h"

#include <algorithm>

#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace skyhop {

void FinishGate::onTriggerEnter(sky::Collider& other) {
  // Only a shut gate reacts, so entering again does not restart the swing.
  if (opened_ < 0.0f && other.object().compareTag(tags::kPlayer)) opened_ = 0.0f;
}

void FinishGate::onFrame() {
  if (opened_ < 0.0f) return;
  opened_ += sky::gameClock().deltaTime();
  const float t = std::clamp(opened_ / std::max(seconds, 0.01f), 0.0f, 1.0f);
  // Out fast, settling at the end, with a small swing past and back.
  const float ease = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
  // At t = 0.5 the ease is 0.875 and the sine adds 0.08, about 95.5 of 100 degrees; at t = 1 the
  // sine is back to 0 and the angle rests at `degrees`.
  const float angle = degrees * (ease + 0.08f * std::sin(t * 3.14159265f));
  for (sky::SceneObject* ch : object().children())
    if (ch->name() == "HingeL" || ch->name() == "HingeR")
      ch->setLocalRotation(sky::quatFromEulerDeg({0.0f, angle, 0.0f}));
}

}  // namespace skyhop
