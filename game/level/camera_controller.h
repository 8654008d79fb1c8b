// Side-view follow camera: x and y follow the target inside their bands, the
// depth eases back to the distance the camera had when the level started.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace skyhop {

class CameraController : public sky::Component {
 public:
  static constexpr float kMinHeight = 4.0f;
  static constexpr float kMaxHeight = 6.0f;

  sky::Ref<sky::SceneObject> target;
  float min = -6.5f;
  float max = 0.0f;
  float smoothSpeed = 0.15f;

  void onStart() override;
  void onLateFrame() override;

  sky::Vec3 offset() const { return offset_; }
  static void describe(sky::TypeBuilder<CameraController>& b);

 private:
  sky::Vec3 offset_{0.0f};
};

}  // namespace skyhop
