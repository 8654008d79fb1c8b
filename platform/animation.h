// Animation: a state machine authored as data (a controller file under
// assets/animations/) driven by named parameters, posing the named parts of
// a composite model per state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace sky {

class AnimationController;

// Loads (once) and checks a controller file by its path under assets/.
// nullptr with "<file>: <JSON path>: <reason>" in *error.
const AnimationController* loadAnimationController(const std::string& assetPath, std::string* error);

struct AnimationControllerRef {
  const AnimationController* target = nullptr;
  explicit operator bool() const { return target != nullptr; }
};

template <>
struct FieldTraits<AnimationControllerRef> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, AnimationControllerRef& v) {
    const std::string p = r.readAssetPath("animation controller");
    if (p.rfind("animations/", 0) != 0) r.fail("an animation controller file under assets/animations/");
    std::string why;
    v.target = loadAnimationController(p, &why);
    if (!v.target) r.fail("a valid animation controller (" + why + ")");
  }
};

class AnimationDriver : public Component {
 public:
  AnimationControllerRef controller;
  // The model whose named parts the states pose; unset: this object.
  Ref<SceneObject> model;
  // Playback rate of every state.
  float speed = 1.0f;

  AnimationDriver();
  ~AnimationDriver() override;

  // The identifier of a parameter name: the same number for the same name
  // for the whole run. Convert names once and keep the numbers.
  static int idOf(std::string_view name);

  void setTrigger(int id);
  void resetTrigger(int id);
  void setBool(int id, bool value);
  void setFloat(int id, float value);
  bool getBool(int id) const;
  float getFloat(int id) const;
  bool triggerSet(int id) const;

  // The current state of layer 0 (the only layer); "" without a controller.
  const std::string& currentStateName() const;
  bool isCurrentState(std::string_view name) const;
  // Seconds spent in the current state, and that time over its length.
  float stateTime() const;
  float normalizedTime() const;

  // Playing back a recorded character: the current state's index in the
  // controller (-1 without one) and a state's index by name (-1 if none).
  int currentStateIndex() const;
  int stateIndexOf(std::string_view name) const;
  // From now on the driver shows the given state at the given time (seconds
  // into it) instead of following its own transitions; a change of state
  // blends as the controller's transition into that state does.
  void showState(int index, float time);

  // Replaces the controller at run time: parameters and state start afresh.
  void setController(const AnimationController* c);
  // Finds the model's parts again (after the model was swapped).
  void rebind();

  void onStart() override;
  void onLateFrame() override;

 private:
  struct State;
  State& state() const;
  mutable std::unique_ptr<State> state_;
};

}  // namespace sky
