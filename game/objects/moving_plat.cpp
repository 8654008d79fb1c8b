#include "game/objects/moving_plat.h"

#include <glm/geometric.hpp>

#include "game/sound/sound_manager.h"
#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/physics.h"

namespace skyhop {

void MovingPlat::describe(sky::TypeBuilder<MovingPlat>& b) {
  b.field("speed", &MovingPlat::speed)
      .field("startPoint", &MovingPlat::startPoint)
      .field("endPoint", &MovingPlat::endPoint)
      .field("changeDirectionDelay", &MovingPlat::changeDirectionDelay);
}

namespace {
float distanceBetween(const sky::SceneObject* a, const sky::SceneObject* b) {
  return (a && b) ? glm::distance(a->position(), b->position()) : 0.0f;
}
}  // namespace

void MovingPlat::onStart() {
  departTarget = startPoint;
  destinationTarget = endPoint;
  startTime = sky::gameClock().time();
  journeyLength = distanceBetween(departTarget.get(), destinationTarget.get());
  // Made and dropped unstarted: its frame goes to the routine pool, so the
  // rests in play take a pooled frame instead of the heap's.
  { sky::Routine warm = changeDelay(); }
}

void MovingPlat::onPhysicsStep() { Move(); }

void MovingPlat::Move() {
  if (isWaiting) return;
  sky::SceneObject* dest = destinationTarget.get();
  sky::SceneObject* from = departTarget.get();
  if (!dest || !from) return;  // a marker is gone: the platform stays put
  const float d = glm::distance(object().position(), dest->position());
  if (d > kArrivalDistance) {
    // Markers that stand on one spot give no leg to travel: stay on it
    // instead of dividing by zero.
    const float t = journeyLength > 0.0f ? (sky::gameClock().time() - startTime) * speed / journeyLength : 0.0f;
    object().setPosition(sky::lerp(from->position(), dest->position(), t));
    return;
  }
  isWaiting = true;
  startRoutine(changeDelay());
}

sky::Routine MovingPlat::changeDelay() {
  co_await sky::waitSeconds(changeDirectionDelay);
  SoundManager::play(SoundManager::Cue::kPlatformStart, object().position());
  ChangeDestination();
  startTime = sky::gameClock().time();
  journeyLength = distanceBetween(departTarget.get(), destinationTarget.get());
  isWaiting = false;
}

void MovingPlat::ChangeDestination() {
  if (departTarget == endPoint && destinationTarget == startPoint) {
    departTarget = startPoint;
    destinationTarget = endPoint;
  } else {
    departTarget = endPoint;
    destinationTarget = startPoint;
  }
}

void MovingPlat::onTriggerEnter(sky::Collider& other) {
  sky::SceneObject& o = other.object();
  if (o.compareTag(tags::kPlayer)) o.setParent(&object(), true);
}

void MovingPlat::onTriggerExit(sky::Collider& other) {
  sky::SceneObject& o = other.object();
  if (o.compareTag(tags::kPlayer)) o.setParent(nullptr, true);
}

}  // namespace skyhop
