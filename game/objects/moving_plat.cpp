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
}

void MovingPlat::onPhysicsStep() { Move(); }

float MovingPlat::legTime() const {
  if (journeyLength <= kArrivalDistance) return 0.0f;
  return speed > 0.0f ? journeyLength / speed : -1.0f;  // below 0: it never arrives
}

// The platform's place is a function of the game clock: each leg and rest
// starts when the one before ended, not on the frame that saw it end, so
// its round keeps the same time at every frame rate.
void MovingPlat::Move() {
  sky::SceneObject* dest = destinationTarget.get();
  sky::SceneObject* from = departTarget.get();
  if (!dest || !from) return;  // a marker is gone: the platform stays put
  const float now = sky::gameClock().time();
  // Bounded: a round of no length (markers on one spot, no rest) turns once.
  for (int turns = 0; turns < 4; ++turns) {
    const float leg = legTime();
    const float t = now - startTime;
    if (leg < 0.0f || t < leg) {
      isWaiting = false;
      object().setPosition(sky::lerp(from->position(), dest->position(), leg > 0.0f ? t / leg : 0.0f));
      return;
    }
    object().setPosition(dest->position());
    isWaiting = true;
    const float round = leg + changeDirectionDelay;
    if (t < round) return;
    SoundManager::play(SoundManager::Cue::kPlatformStart, object().position());
    ChangeDestination();
    startTime = round > 0.0f ? startTime + round : now;
    journeyLength = distanceBetween(departTarget.get(), destinationTarget.get());
    dest = destinationTarget.get();
    from = departTarget.get();
  }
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
