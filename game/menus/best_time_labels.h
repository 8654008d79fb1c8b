// Best times on screen: the win scene's run time and best, and each level
// button's best once the level has been won.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

// On the win scene: the time the level just won took, and the best.
class WinTimes : public sky::Component {
 public:
  sky::Ref<sky::TextLabel> TimeText;
  sky::Ref<sky::TextLabel> BestText;
  sky::Ref<sky::SceneObject> Panel;  // optional: the labels' backing, hidden while both are empty

  void onStart() override;
  // The world rank joins the time once the server has verified the run.
  void onFrame() override;

  static void describe(sky::TypeBuilder<WinTimes>& b);

 private:
  std::int32_t level_ = 0, last_ = 0;
  bool rankShown_ = true;
};

// On a level button: its best time when the level has been won; otherwise
// the time label is hidden and the passed marker says only that the level
// is open, claiming no win.
class LevelBestTime : public sky::Component {
 public:
  static constexpr const char* kWonText = "Won";

  std::int32_t Index = 0;
  sky::Ref<sky::TextLabel> BestText;
  sky::Ref<sky::TextLabel> PassText;  // optional
  sky::Ref<sky::SceneObject> WonMark;  // optional: shown once won

  void onStart() override;

  static void describe(sky::TypeBuilder<LevelBestTime>& b);
};

}  // namespace skyhop
