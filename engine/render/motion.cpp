/*
 * Blends each smoothed object between its placement before the latest physics steps and the one
 * after them, and keeps the result as a matrix that moves it from where it is to where it is
 * drawn. A frame runs beforeSteps, the physics steps, update, then lookups through correction;
 * entries_ carries the placements between these calls. An entry that beforeSteps has not marked
 * since the last update is dropped.
 */
#include "engine/render/motion.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "platform/clock.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace sky::render {

void MotionSmoother::reset() {
  entries_.clear();
  lastAlpha_ = 0.0f;
  lastSteps_ = 0;
}

void MotionSmoother::beforeSteps(const Scene& scene) {
  for (const auto& o : scene.objects()) {
    if (o->destroyPending() || !o->get<InterpolatedMotion>()) continue;
    Entry& e = entries_[o.get()];
    // A new object can get the address of a dead one. The handle then no longer matches the key,
    // and the entry starts afresh.
    if (e.object.get() != o.get()) e = Entry{o.get()};
    e.preP = o->position();
    e.preQ = o->rotation();
    e.seen = true;
  }
}

void MotionSmoother::update(const Scene& scene, float alpha, float scaledDelta) {
  (void)scene;
  const float step = GameClock::kFixedStep;
  // How many steps ran this frame, from the accumulator before and after.
  const float ran = (lastAlpha_ * step + scaledDelta - alpha * step) / step;
  // With lastAlpha_ 0.75, a delta of half a step and alpha 0.25, ran is 1.
  lastSteps_ = ran > 0.5f ? static_cast<int>(std::lround(ran)) : 0;
  lastAlpha_ = alpha;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    SceneObject* o = e.object.get();
    if (!o || !e.seen) {
      it = entries_.erase(it);
      continue;
    }
    e.seen = false;
    const Vec3 p = o->position();
    const Quat q = o->rotation();
    // Version 0 is a new entry: both ends take the current placement, so nothing slides in from
    // the origin.
    if (e.version == 0) {
      e.prevP = e.currP = p;
      e.prevQ = e.currQ = q;
    } else if (lastSteps_ > 0) {
      e.prevP = e.preP;
      e.prevQ = e.preQ;
      e.currP = p;
      e.currQ = q;
    } else if (o->placementVersion() != e.version) {
      // Moved outside the physics steps (a respawn, a frame hook): no blend.
      e.prevP = e.currP = p;
      e.prevQ = e.currQ = q;
    }
    e.version = o->placementVersion();
    const float t = clamp01(alpha);
    const Vec3 dp = e.prevP + (e.currP - e.prevP) * t;
    const Quat dq = glm::slerp(e.prevQ, e.currQ, t);
    const Mat4 drawn = glm::translate(Mat4(1.0f), dp) * glm::mat4_cast(dq);
    const Mat4 actual = glm::translate(Mat4(1.0f), e.currP) * glm::mat4_cast(e.currQ);
    e.correction = drawn * glm::inverse(actual);
    ++it;
  }
}

Mat4 MotionSmoother::correction(const SceneObject* o) const {
  auto it = entries_.find(o);
  return it == entries_.end() ? Mat4(1.0f) : it->second.correction;
}

}  // namespace sky::render
