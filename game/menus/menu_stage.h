// The 3D sets behind the menus: the set of the stage just played on a
// result scene, the hero's pose there, and the main menu camera's drift.
// They only change what is drawn; the sets sit under draw-only roots.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

// Shows the one of `sets` (one per stage, in stage order) whose stage holds
// the level stored under `key` ("NextLevel" on the win scene, "Button" on
// the lose scene); the first stage's for a value that is no level.
class StageSet : public sky::Component {
 public:
  std::string key;
  std::vector<sky::Ref<sky::SceneObject>> sets;

  void onStart() override;

  static void describe(sky::TypeBuilder<StageSet>& b);
};

// Sets a trigger ("win", "die") of the animation driver on its object when
// it starts, so a result scene's hero celebrates or slumps from the first
// frame. Only the shown skin starts, so only it plays its effect.
class PoseOnStart : public sky::Component {
 public:
  std::string trigger;

  void onStart() override;

  static void describe(sky::TypeBuilder<PoseOnStart>& b);
};

// Sways its object (a camera) slowly about where the scene placed it: by
// `sway` units to each side and `degrees` of turn back towards the middle,
// once every `period` seconds. By time, not by frame, so it looks the
// same at any frame rate.
class CameraDrift : public sky::Component {
 public:
  sky::Vec3 sway{0.6f, 0.15f, 0.0f};
  float degrees = 2.0f;
  float period = 16.0f;

  void onStart() override;
  void onFrame() override;

  static void describe(sky::TypeBuilder<CameraDrift>& b);

 private:
  sky::Vec3 basePosition_{0.0f};
  sky::Quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Keeps a menu's 3D view framed with its canvas: on a screen narrower than
// the reference 16:9 the canvas grows taller, and the view (the camera on
// this object) widens its vertical angle with it, so what the set shows
// beside the buttons stays beside them instead of slipping off the sides.
// On a screen taller than wide the view also looks down by `uprightTilt`
// degrees, so the set's ground (and whoever stands on it) rises above the
// stacked buttons at the bottom instead of standing behind them.
class FitViewToCanvas : public sky::Component {
 public:
  sky::Ref<sky::Canvas> canvas;
  float uprightTilt = 0.0f;

  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;

  static void describe(sky::TypeBuilder<FitViewToCanvas>& b);

 private:
  float baseFov_ = 0.0f;
  sky::Quat untilted_{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation before the tilt
  sky::Quat written_{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation the tilt left
};

// A 3D object of a menu's set that stands elsewhere while the screen is
// taller than wide (the runner on show, which would be off the narrow
// view's side): its local position is `position` there, the scene's
// otherwise.
class UprightPlace : public sky::Component {
 public:
  sky::Ref<sky::Canvas> canvas;
  sky::Vec3 position{0.0f};

  void onStart() override;
  void onLateFrame() override;

  static void describe(sky::TypeBuilder<UprightPlace>& b);

 private:
  sky::Vec3 scenePosition_{0.0f};
};

}  // namespace skyhop
