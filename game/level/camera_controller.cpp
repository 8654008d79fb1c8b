#include "game/level/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/clock.h"
#include "platform/render.h"

namespace skyhop {

namespace {

constexpr float kReferenceAspect = sky::Canvas::kReferenceWidth / sky::Canvas::kReferenceHeight;
constexpr float kDegToHalfRad = std::numbers::pi_v<float> / 360.0f;

// How the view departs from its 16:9 framing on a screen of another shape.
struct Framing {
  float fov = 0.0f;  // vertical, degrees
  float shift = 0.0f;  // half-width gained over 16:9 (negative when narrower)
};

Framing frameFor(float aspect, float baseFov, float depth) {
  Framing f{baseFov, 0.0f};
  if (!(aspect > 0.0f) || aspect == kReferenceAspect || !(baseFov > 0.0f) || !(depth > 0.0f)) return f;
  const float tanRef = std::tan(baseFov * kDegToHalfRad);
  float tanHalf = tanRef;
  if (aspect < kReferenceAspect) {
    tanHalf *= std::sqrt(kReferenceAspect / aspect);
    f.fov = std::min(std::atan(tanHalf) / kDegToHalfRad, 120.0f);
    tanHalf = std::tan(f.fov * kDegToHalfRad);
  }
  f.shift = depth * (tanHalf * aspect - tanRef * kReferenceAspect);
  return f;
}

}  // namespace

void CameraController::describe(sky::TypeBuilder<CameraController>& b) {
  b.field("target", &CameraController::target)
      .field("min", &CameraController::min)
      .field("max", &CameraController::max)
      .field("smoothSpeed", &CameraController::smoothSpeed)
      .optionalField("canvas", &CameraController::canvas);
}

void CameraController::onStart() {
  if (auto* t = target.get()) offset_ = object().position() - t->position();
  if (const auto* cam = get<sky::Camera>()) baseFov_ = cam->fov;
}

void CameraController::onLateFrame() {
  const sky::SceneObject* t = target.get();
  if (!t) return;  // the followed object is gone: stay where we are
  const sky::Vec3 tp = t->position();
  const sky::Vec3 cp = object().position();

  float followX = tp.x;
  float lo = min;
  float hi = max;
  if (const sky::Canvas* c = canvas.get()) {
    const sky::Vec2 size = c->size();
    const Framing f = frameFor(size.x / size.y, baseFov_, offset_.z);
    if (auto* cam = get<sky::Camera>(); cam && baseFov_ > 0.0f) cam->fov = f.fov;
    if (f.shift != 0.0f) {
      lo += f.shift;
      hi -= f.shift;
      // The target leads what it is a child of (the runner) by its local x.
      const float halfWidth = offset_.z * std::tan(f.fov * kDegToHalfRad) * size.x / size.y;
      const float lead = t->parent() ? t->localPosition().x : 0.0f;
      followX -= std::max(0.0f, lead - halfWidth * 0.5f);
    }
  }

  // smoothSpeed is the share of the depth gap closed per 1/60 s.
  const float s = sky::easeFraction(smoothSpeed, sky::gameClock().deltaTime());
  object().setPosition({sky::clampLoFirst(followX, lo, hi), sky::clampLoFirst(tp.y, kMinHeight, kMaxHeight),
                        cp.z + (tp.z + offset_.z - cp.z) * s});
}

}  // namespace skyhop
