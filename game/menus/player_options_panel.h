// The options panel inside the settings panel: language, assists, touch
// layout and look. Each button steps or switches one option; it applies at
// once (a new language shows on every label in the same frame) and is kept
// in the player's settings file.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

class PlayerOptionsPanel : public sky::Component {
 public:
  sky::Ref<sky::TextLabel> LanguageState, SpeedState, ExtraTimeState, HeartsState, HoldToRunState;
  sky::Ref<sky::TextLabel> ColourSafeState, MotionState, LargeTextState, LeftHandedState, ControlSizeState;

  void onStart() override;

  void nextLanguage();
  // 100, 90 ... 50, then 100 again.
  void nextSpeed();
  void toggleExtraTime();
  void toggleInfiniteHearts();
  void toggleHoldToRun();
  void toggleColourSafe();
  void toggleReducedMotion();
  void toggleLargeText();
  void toggleLeftHanded();
  // 100, 125, 150, then 100 again.
  void nextControlSize();

  static void describe(sky::TypeBuilder<PlayerOptionsPanel>& b);

 private:
  void show();
};

}  // namespace skyhop
