#include "game/level/camera_controller.h"

#include "platform/clock.h"

namespace skyhop {

void CameraController::describe(sky::TypeBuilder<CameraController>& b) {
  b.field("target", &CameraController::target)
      .field("min", &CameraController::min)
      .field("max", &CameraController::max)
      .field("smoothSpeed", &CameraController::smoothSpeed);
}

void CameraController::onStart() {
  if (auto* t = target.get()) offset_ = object().position() - t->position();
}

void CameraController::onLateFrame() {
  const sky::SceneObject* t = target.get();
  if (!t) return;  // the followed object is gone: stay where we are
  const sky::Vec3 tp = t->position();
  const sky::Vec3 cp = object().position();
  // smoothSpeed is the share of the depth gap closed per 1/60 s.
  const float s = sky::easeFraction(smoothSpeed, sky::gameClock().deltaTime());
  object().setPosition({sky::clampLoFirst(tp.x, min, max), sky::clampLoFirst(tp.y, kMinHeight, kMaxHeight),
                        cp.z + (tp.z + offset_.z - cp.z) * s});
}

}  // namespace skyhop
