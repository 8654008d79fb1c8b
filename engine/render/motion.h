// Smooth drawing of objects that move in physics steps: each object with
// an InterpolatedMotion is drawn between its placements after the last two
// steps, by the fraction of a step that has passed since the last one.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/handle.h"
#include "platform/math.h"

namespace sky {
class Scene;
class SceneObject;
}  // namespace sky

namespace sky::render {

class MotionSmoother {
 public:
  // At the input stage, before this frame's physics steps.
  void beforeSteps(const Scene& scene);
  // At draw time: `alpha` is the share of a step left in the accumulator,
  // `scaledDelta` this frame's scaled delta.
  void update(const Scene& scene, float alpha, float scaledDelta);
  void reset();
  // World-space correction for everything under `o` (identity when `o` is
  // not smoothed).
  Mat4 correction(const SceneObject* o) const;
  // Physics steps seen in the last update.
  int lastSteps() const { return lastSteps_; }

 private:
  struct Entry {
    Ref<SceneObject> object;
    Vec3 preP{0.0f}, prevP{0.0f}, currP{0.0f};
    Quat preQ{1, 0, 0, 0}, prevQ{1, 0, 0, 0}, currQ{1, 0, 0, 0};
    std::uint64_t version = 0;
    bool seen = false;
    Mat4 correction{1.0f};
  };
  std::unordered_map<const SceneObject*, Entry> entries_;
  float lastAlpha_ = 0.0f;
  int lastSteps_ = 0;
};

}  // namespace sky::render
