// The level's on-screen controls as the player set them up: mirrored for
// left-handed play (the jump on the left, the arrows on the right, still in
// their order), 100 to 150 % of their size (as much of it as leaves the
// arrows and the jump apart on the screen's width), and hold-to-run (a tap on an
// arrow keeps running until the next tap). Follows a change of the options
// at once, in a paused level too.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace skyhop {

class ThumbControls : public sky::Component {
 public:
  sky::Ref<sky::SceneObject> left, right, jump;

  void onStart() override;
  void onLateFrame() override;

  static void describe(sky::TypeBuilder<ThumbControls>& b);

 private:
  struct Place {
    sky::Vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, position{0.0f}, size{0.0f};
  };
  void apply();
  float fittingSize() const;
  Place scene_[3];
  sky::Vec2 canvas_{0.0f};
  bool leftHanded_ = false, holdToRun_ = false;
  int size_ = 100;
  bool started_ = false;
};

}  // namespace skyhop
