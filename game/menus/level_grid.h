// The level grid: which level buttons can be pressed, how each one looks,
// starting a level, and skipping one for coins.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

// Decides which level buttons can be pressed and loads the chosen level.
class GoToLevel : public sky::Component {
 public:
  static constexpr std::int32_t kMaxRuledLevel = 30;

  // Kept in level order, because onCreate opens them from the front: a counter of 3 opens entries
  // 0, 1 and 2.
  std::vector<sky::Ref<sky::UiButton>> LevelButtons;

  void onCreate() override;
  // Takes a scene's build index, not a position in LevelButtons.
  void GoToL(int buildIndexMe);

  static void describe(sky::TypeBuilder<GoToLevel>& b);
};

// Gives one level button its locked, current or passed look, judged by the UiButton on the same
// object.
class InterCheckerButton : public sky::Component {
 public:
  bool firstLevel = false;
  // Matched against the stored counter; not read when firstLevel is set.
  std::int32_t Index = 0;
  sky::Ref<sky::SceneObject> lockedLevel;
  sky::Ref<sky::SceneObject> PassLevel;
  sky::Ref<sky::SceneObject> Idle;
  sky::Ref<sky::TextLabel> LevelNumberText;
  sky::Ref<sky::TextLabel> PassText;
  sky::Ref<sky::TextLabel> NowText;

  void onStart() override;

  static void describe(sky::TypeBuilder<InterCheckerButton>& b);

 private:
  void showLocked();
  void showCurrent();
  void showPassed(bool firstLevelForm);
};

class SkipLevel : public sky::Component {
 public:
  // In coins; a balance of exactly 70 is enough.
  static constexpr std::int32_t kSkipPrice = 70;

  sky::Ref<sky::SceneObject> notEnoughMoney;  // optional
  sky::Ref<sky::UiButton> skipButton;  // optional: greyed while a skip would open nothing

  void onStart() override;
  void BuySkipLevelLevelSelection();
  // A skip opens the level after "Levels" only while that is a level.
  static bool opensALevel(std::int32_t levels);

  static void describe(sky::TypeBuilder<SkipLevel>& b);
};

}  // namespace skyhop
