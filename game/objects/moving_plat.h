// A platform shuttling between two markers: a leg at constant speed, a rest
// at each end, and it carries the character standing on it.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace skyhop {

class MovingPlat : public sky::Component {
 public:
  static constexpr float kArrivalDistance = 0.01f;

  void onStart() override;
  void onPhysicsStep() override;
  void onTriggerEnter(sky::Collider& other) override;
  void onTriggerExit(sky::Collider& other) override;

  // Read access for tools and tests.
  bool waiting() const { return isWaiting; }
  sky::SceneObject* destination() const { return destinationTarget.get(); }
  sky::SceneObject* departure() const { return departTarget.get(); }

  static void describe(sky::TypeBuilder<MovingPlat>& b);

 private:
  void Move();
  void ChangeDestination();
  float legTime() const;

  float speed = 0.0f;
  sky::Ref<sky::SceneObject> startPoint;
  sky::Ref<sky::SceneObject> endPoint;
  float changeDirectionDelay = 0.0f;
  sky::Ref<sky::SceneObject> destinationTarget;
  sky::Ref<sky::SceneObject> departTarget;
  float startTime = 0.0f;
  float journeyLength = 0.0f;
  bool isWaiting = false;
};

}  // namespace skyhop
