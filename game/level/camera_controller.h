// Side-view follow camera: x and y follow the target inside their bands, the
// depth eases back to the distance the camera had when the level started.
//
// The bands and the target's lead are made for a 16:9 screen. On another
// shape (with a canvas to measure it by) the view keeps the level's ends at
// the screen's edges, and on a screen narrower than 16:9 it also widens its
// vertical angle (by the square root of the narrowing, so an upright phone
// still shows a good stretch of the way) and draws the target back so the
// runner stays a quarter of the width in from the left.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class CameraController : public sky::Component {
 public:
  static constexpr float kMinHeight = 4.0f;
  static constexpr float kMaxHeight = 6.0f;

  sky::Ref<sky::SceneObject> target;
  float min = -6.5f;
  float max = 0.0f;
  float smoothSpeed = 0.15f;
  // The canvas whose shape is the screen's; none frames for 16:9.
  sky::Ref<sky::Canvas> canvas;

  void onStart() override;
  void onLateFrame() override;

  sky::Vec3 offset() const { return offset_; }
  static void describe(sky::TypeBuilder<CameraController>& b);

 private:
  sky::Vec3 offset_{0.0f};
  float baseFov_ = 0.0f;
};

}  // namespace skyhop
