// The last life. The fall zone hides the three hearts one fall at a time,
// yet the player may fall once more before the level is lost: this shows
// that last chance as a pulsing outline heart, so an empty row of hearts
// never means "still alive".
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace skyhop {

class LastHeart : public sky::Component {
 public:
  static constexpr float kPulsesPerSecond = 1.5f;
  static constexpr float kMinAlpha = 0.45f;

  std::vector<sky::Ref<sky::SceneObject>> hearts;  // the full hearts of the row
  sky::Ref<sky::SceneObject> lastHeart;  // shown once they are all gone

  void onLateFrame() override;

  static void describe(sky::TypeBuilder<LastHeart>& b);
};

}  // namespace skyhop
