// A hazard's tell for players who cannot tell its colour from the ground's:
// with the colour-safe look its child "Tell" (a black-and-white chequer
// band, readable in any colour vision) is shown besides the hazard's own
// shape. Follows the option at once.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace skyhop {

class HazardTell : public sky::Component {
 public:
  void onCreate() override;
  void onLateFrame() override;
  // The tell shown now.
  bool shown() const { return shown_; }

  static void describe(sky::TypeBuilder<HazardTell>&) {}

 private:
  void show(bool on);
  sky::Ref<sky::SceneObject> tell_;
  bool shown_ = false;
};

}  // namespace skyhop
