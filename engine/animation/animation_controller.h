// Animation controllers: parameters, named states on one layer, transitions
// and per-state poses, read from JSON files under assets/animations/.
//
//   {"parameters": [{"name": "speed", "type": "float", "default": 0},
//                   {"name": "isGrounded", "type": "bool"},
//                   {"name": "die", "type": "trigger"}],
//    "defaultState": "Idle",                       (default: the first state)
//    "states": [{"name": "Idle",
//                "length": 1.0,                    seconds; exit times are fractions of it
//                "speed": 1.0,                     playback rate of this state
//                "final": false,                   a final state is never left
//                "effect": "dust",                 played at the object when the state is entered
//                "pose": [Motion, ...],
//                "transitions": [Transition, ...]}],
//    "anyState": [Transition, ...]}                 tried first, from every state but final ones
//
//   Transition: {"to": "Run", "when": [Condition, ...], "exitTime": 1.0, "blend": 0.1, "toSelf": false}
//     It fires when every condition holds and, with "exitTime", once the
//     state's time has reached that fraction of its length. A transition
//     needs at least one of the two. Triggers in its conditions are used up
//     when it fires. "blend" (seconds, default 0.1) cross-fades the pose.
//     "toSelf" lets an any-state transition restart the state it leads to.
//   Condition: {"param": "speed", "greater": 0.1} | {"param": "speed", "less": 0.1}
//            | {"param": "isGrounded", "equals": true} | {"param": "die"} (a trigger is set)
//
//   Motion: {"part": "ArmL",                        a child of the model, by name
//            "rotate": "x" | "move": "y" | "scale": "y",   degrees, units or a fraction
//            "wave": "sine" | "bounce" | "ramp" | "arc" | "hold" | "keys",
//            "amplitude": 30, "frequency": 2 (Hz), "phase": 0 (cycles), "offset": 0,
//            "scaleBy": "speed",                     a float parameter multiplying the amplitude
//            "keys": [[0, 0], [0.05, -12], [0.2, 30]],   with "keys": [seconds, value] pairs
//            "loop": false}                          with "keys": repeat every last key's time
//     sine:   offset + a * sin(2 pi (f t + phase))
//     bounce: offset + a * |sin(2 pi (f t + phase))|
//     ramp:   offset + a * min(t / length, 1)       (a spin or a fall over the state)
//     arc:    offset + a * sin(pi * min(t / length, 1))   (out and back once)
//     hold:   offset + a
//     keys:   offset + k(t), eased from key to key, holding the first value
//             before the first key and the last after the last; looping
//             keys start at 0 s and repeat with a period of the last key's
//             time ("phase" in periods). "scaleBy" multiplies k; keys take no "amplitude"
//             or "frequency".
//   Motions add up per part and channel; each part's pose is its rest
//   placement (as authored) moved by the sum. Parts are found by name
//   anywhere under the driver's model; a part turns about its own origin, so
//   a limb's object should sit at its joint with its shape offset below it.
//   The character's rig: Body (carries the rest, so spins and bobs move the
//   whole figure), Head, ArmL, ArmR with ElbowL, ElbowR, LegL, LegR with
//   KneeL, KneeR, and EyeL, EyeR (blinks). Parts a model lacks are skipped.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render.h"

namespace sky {

class AnimationController {
 public:
  enum class ParamType { kTrigger, kBool, kFloat };
  struct Param {
    std::string name;
    int id;  // AnimationDriver::idOf(name)
    ParamType type;
    float initial;  // bools and triggers: 0 or 1
  };
  struct Condition {
    enum Op { kTrigger, kEquals, kGreater, kLess } op;
    int param;  // index into params
    float value;
  };
  struct Transition {
    int to = 0;
    std::vector<Condition> when;
    float exitTime = -1.0f;  // < 0: none
    float blend = 0.1f;
    bool toSelf = false;
  };
  enum class Channel { kRotate, kMove, kScale };
  enum class Wave { kSine, kBounce, kRamp, kArc, kHold, kKeys };
  struct Key {
    float time, value;
  };
  struct Motion {
    int part;  // index into parts
    Channel channel;
    int axis;
    Wave wave;
    float amplitude, frequency, phase, offset;
    int scaleBy;  // param index, -1 none
    std::vector<Key> keys;  // kKeys: ascending times
    bool loop = false;
  };
  struct State {
    std::string name;
    float length = 1.0f;
    float speed = 1.0f;
    bool final = false;
    Effect effect = Effect::None;
    std::vector<Motion> pose;
    std::vector<Transition> transitions;
  };

  static std::unique_ptr<AnimationController> parse(const std::string& text, const std::string& file,
                                                    std::string* error);

  const std::string& file() const { return file_; }
  const std::vector<Param>& params() const { return params_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& anyState() const { return anyState_; }
  const std::vector<std::string>& parts() const { return parts_; }
  int defaultState() const { return default_; }
  int stateIndex(std::string_view name) const;
  // Index of the parameter with this identifier, or -1.
  int paramIndexOf(int id) const;

 private:
  friend class AnimationControllerReader;

  std::string file_;
  std::vector<Param> params_;
  std::vector<State> states_;
  std::vector<Transition> anyState_;
  std::vector<std::string> parts_;
  int default_ = 0;
};

}  // namespace sky
