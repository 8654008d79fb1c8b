// The fall zone below a level and the checkpoints it respawns the character
// at.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

// Switches itself off once the character has passed it.
class CheckPoint : public sky::Component {
 public:
  void onTriggerEnter(sky::Collider& other) override;
};

// Costs a heart and puts the character back at the last checkpoint passed,
// behind a short fade; with no heart left, the level is lost.
class End : public sky::Component {
 public:
  static constexpr float kFadeShown = 0.8f;
  static constexpr float kFadeDuration = 3.0f;
  static constexpr float kGentleFade = 0.4f;  // the fade's start with reduced motion

  sky::Ref<sky::UiImage> hearth1, hearth2, hearth3;
  sky::Ref<sky::SceneObject> Player;
  sky::Ref<sky::SceneObject> revive1, revive2, revive3, revive4;
  sky::Ref<sky::SceneObject> start;
  sky::Ref<sky::UiImage> Fade;  // optional: testImage stands in
  sky::Ref<sky::UiImage> testImage;  // optional

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(sky::Collider& other) override;

  float fadeTimeLeft() const { return timer; }
  static void describe(sky::TypeBuilder<End>& b);

 private:
  void fadeIn();
  sky::SceneObject* respawnTarget() const;
  float timer = kFadeShown;
};

}  // namespace skyhop
