#include "game/menus/menu_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/state/last_win.h"
#include "platform/animation.h"
#include "platform/clock.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/player_options.h"

namespace skyhop {

void StageSet::onStart() {
  const int stage = last_win::stageOf(key.empty() ? 0 : sky::progressStore().getInt(key));
  // With fewer sets than stages the first one stands in.
  const std::size_t shown = static_cast<std::size_t>(stage) < sets.size() ? static_cast<std::size_t>(stage) : 0;
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (auto* s = sets[i].get()) s->setActive(i == shown);
}

void StageSet::describe(sky::TypeBuilder<StageSet>& b) {
  b.field("key", &StageSet::key).field("sets", &StageSet::sets);
}

void PoseOnStart::onStart() {
  if (auto* d = get<sky::AnimationDriver>()) d->setTrigger(sky::AnimationDriver::idOf(trigger));
}

void PoseOnStart::describe(sky::TypeBuilder<PoseOnStart>& b) { b.field("trigger", &PoseOnStart::trigger); }

void CameraDrift::onStart() {
  basePosition_ = object().localPosition();
  baseRotation_ = object().localRotation();
}

void CameraDrift::onFrame() {
  if (sky::playerSettings().options().reducedMotion) {
    // Less motion: the view holds still where the scene put it.
    object().setLocalPosition(basePosition_);
    object().setLocalRotation(baseRotation_);
    return;
  }
  const float a = period > 0.0f ? std::sin(2.0f * std::numbers::pi_v<float> * sky::gameClock().time() / period) : 0.0f;
  // The vertical part runs at half the pace, so the path is a slow figure
  // rather than a line.
  const float b = period > 0.0f ? std::sin(std::numbers::pi_v<float> * sky::gameClock().time() / period) : 0.0f;
  object().setLocalPosition(basePosition_ + sky::Vec3(sway.x * a, sway.y * b, sway.z * a));
  // Stepping right, it turns a little left, so the middle of the view stays put.
  object().setLocalRotation(baseRotation_ * sky::quatFromEulerDeg({0.0f, degrees * a, 0.0f}));
}

void CameraDrift::describe(sky::TypeBuilder<CameraDrift>& b) {
  b.field("sway", &CameraDrift::sway).field("degrees", &CameraDrift::degrees).field("period", &CameraDrift::period);
}

void FitViewToCanvas::onStart() {
  if (const auto* cam = get<sky::Camera>()) baseFov_ = cam->fov;
  untilted_ = written_ = object().localRotation();
}

void FitViewToCanvas::onFrame() {
  auto* cam = get<sky::Camera>();
  const sky::Canvas* c = canvas.get();
  if (!cam || !c || baseFov_ <= 0.0f) return;
  // How much taller than 16:9 the screen is.
  const sky::Vec2 size = c->size();
  const float taller = std::max(1.0f, size.y * sky::Canvas::kReferenceWidth / (size.x * sky::Canvas::kReferenceHeight));
  const float half = std::atan(std::tan(baseFov_ * std::numbers::pi_v<float> / 360.0f) * taller);
  cam->fov = std::min(half * 360.0f / std::numbers::pi_v<float>, 120.0f);
}

void FitViewToCanvas::onLateFrame() {
  const sky::Canvas* c = canvas.get();
  if (!c || uprightTilt == 0.0f) return;
  // Whatever turned the view this frame (a drift) is the base; a rotation
  // still as the tilt left it has not been turned since.
  const sky::Quat now = object().localRotation();
  if (now != written_) untilted_ = now;
  const sky::Vec2 size = c->size();
  written_ = size.y > size.x ? sky::quatFromEulerDeg({uprightTilt, 0.0f, 0.0f}) * untilted_ : untilted_;
  object().setLocalRotation(written_);
}

void FitViewToCanvas::describe(sky::TypeBuilder<FitViewToCanvas>& b) {
  b.field("canvas", &FitViewToCanvas::canvas).field("uprightTilt", &FitViewToCanvas::uprightTilt);
}

void UprightPlace::onStart() { scenePosition_ = object().localPosition(); }

void UprightPlace::onLateFrame() {
  const sky::Canvas* c = canvas.get();
  if (!c) return;
  const sky::Vec2 size = c->size();
  object().setLocalPosition(size.y > size.x ? position : scenePosition_);
}

void UprightPlace::describe(sky::TypeBuilder<UprightPlace>& b) {
  b.field("canvas", &UprightPlace::canvas).field("position", &UprightPlace::position);
}

}  // namespace skyhop
