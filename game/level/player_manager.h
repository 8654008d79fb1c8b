// Runs a level as a whole: the end-of-level flags, the chosen skin, the level
// timer with its time-out countdown, and the move to the result scenes.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class PlayerManager : public sky::Component {
 public:
  static inline sky::Ref<PlayerManager> instance;
  // Shared by the whole level and kept through the result scenes until the
  // next level's start hook clears them.
  static inline bool gameOver = false;
  static inline bool winLevel = false;

  // Skin table: "PlayerSelection" 0, 1, 2.
  static constexpr float kSkinSpeed[3] = {4.5f, 5.0f, 5.8f};
  static constexpr float kSkinJumpForce[3] = {7.0f, 7.5f, 7.8f};
  static constexpr float kAddedTime = 30.0f;
  static constexpr float kLoseDelay = 2.0f;

  sky::Ref<sky::SceneObject> TimeOutScreen;
  float timeoutCountDown = 6.0f;
  sky::Ref<sky::TextLabel> timeoutCountDownText;
  sky::Ref<sky::TextLabel> TimerText;  // optional: without it the running time is not shown
  float timer = 0.0f;
  sky::Ref<sky::SceneObject> PlayerCont_M;
  std::vector<sky::Ref<sky::SceneObject>> PlayerSkin;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // 30 s more and out of the time-out (a watch, or a rewarded video).
  void addTime();
  // Bound to a control in the level scene.
  void gameOverBtn();

  static void describe(sky::TypeBuilder<PlayerManager>& b);

 private:
  sky::Routine goLoseScene();
  void setBodyEnabled(bool on);
  float playTime_ = 0.0f;  // level time played, for a user level's best time
};

}  // namespace skyhop
