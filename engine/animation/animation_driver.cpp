/*
 * Plays an animation controller on a model's parts. Setters store parameter values in a per-driver
 * State, which state() makes on first use; onLateFrame then finds the parts, advances time, takes
 * at most one transition, samples the pose and writes it to the scene objects. The values and
 * parts arrays are index-for-index with the controller's params() and parts(), so both are rebuilt
 * whenever the controller changes. A pose is held as an offset from each part's rest placement,
 * which lets one state blend into another. After showState the caller supplies state and time, and
 * transitions stay off until the controller is set again.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "engine/animation/animation_controller.h"
#include "platform/animation.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace sky {

using Ctrl = AnimationController;

// Numbers are handed out from 1 in the order names are first asked for: the first name gets 1, the
// second 2, and a repeat gets its old number. They depend on that order, so they should not be
// saved.
int AnimationDriver::idOf(std::string_view name) {
  static std::map<std::string, int, std::less<>> ids;
  if (auto it = ids.find(name); it != ids.end()) return it->second;
  const int id = static_cast<int>(ids.size()) + 1;
  ids.emplace(std::string(name), id);
  return id;
}

// The state's part records, in a named namespace: the state is a member of
// a class with external linkage, so its fields' types must have it too.
namespace driver_parts {
// A change from the rest placement; all zeros with the identity rotation means no change. Scale is
// a fraction added to 1, so 0.2 makes the part 1.2 times its rest size.
struct Offset {
  Vec3 move{0.0f};
  Quat rotate{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{0.0f};
};
struct Part {
  Ref<SceneObject> object;
  // Stays true when the object is destroyed, which tells a lost part from one that was not found.
  bool bound = false;
  Vec3 restPosition{0.0f};
  Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 restScale{1.0f};
  Offset applied;  // what the last frame put on it
  Offset from;  // blend start
};
}  // namespace driver_parts
using driver_parts::Offset;
using driver_parts::Part;

namespace {
// Depth first, so the first match in child order wins; the root itself is not tested. A match
// about to be destroyed is passed over, but its children are still searched.
SceneObject* findPart(SceneObject* root, const std::string& name) {
  for (SceneObject* ch : root->children()) {
    if (ch->name() == name && !ch->destroyPending()) return ch;
    if (SceneObject* f = findPart(ch, name)) return f;
  }
  return nullptr;
}
}  // namespace

struct AnimationDriver::State {
  const Ctrl* ctrl = nullptr;
  std::vector<float> values;
  int current = -1;
  float time = 0.0f;
  float blendTime = 0.0f;
  float blendElapsed = 0.0f;
  std::vector<Part> parts;
  // Frame number from which missing parts are looked for again.
  std::int64_t nextResolve = 0;
  bool needResolve = true;
  bool shown = false;  // states come from showState, not from transitions
  // Scratch kept in the state: a steady frame allocates nothing.
  std::vector<Vec3> scratchRotate, scratchMove, scratchScale;
  std::vector<Offset> scratchPose;
  std::set<int> warned;
  const std::string none;

  // Sizes values and parts to the controller, or leaves both empty for null. `current` is then -1,
  // which onLateFrame takes as nothing to play.
  void reset(const Ctrl* c) {
    ctrl = c;
    values.clear();
    parts.clear();
    current = -1;
    time = 0.0f;
    blendTime = blendElapsed = 0.0f;
    needResolve = true;
    shown = false;
    if (!c) return;
    for (const auto& p : c->params()) values.push_back(p.initial);
    current = c->defaultState();
    parts.resize(c->parts().size());
  }

  // Each part's offset: state `index` at `t` seconds into it, blended by
  // `weight` (0..1) from the parts' blend start.
  void sample(int index, float t, float weight, std::vector<Offset>& out);
};

AnimationDriver::AnimationDriver() = default;
AnimationDriver::~AnimationDriver() = default;

// Created here from controller.target, so a controller put in that field before first use is
// picked up. Later changes have to go through setController, because State keeps its own pointer.
AnimationDriver::State& AnimationDriver::state() const {
  if (!state_) {
    state_ = std::make_unique<State>();
    state_->reset(controller.target);
  }
  return *state_;
}

void AnimationDriver::setController(const AnimationController* c) {
  controller.target = c;
  state().reset(c);
}

// Makes the next onLateFrame look up every part again. Parts that resolve to the same object keep
// their recorded rest placement.
void AnimationDriver::rebind() { state().needResolve = true; }

namespace {
// Gives the parameter's index only if the type matches too, so setFloat cannot write to a bool.
// The first miss for an identifier is logged and later ones are silent, as setters may run each
// frame.
int slotOf(const Ctrl* c, int id, AnimationController::ParamType type, std::set<int>& warned, const char* what) {
  if (!c) return -1;
  const int i = c->paramIndexOf(id);
  if (i >= 0 && c->params()[static_cast<std::size_t>(i)].type == type) return i;
  if (warned.insert(id).second)
    logWarning(c->file() + ": no " + what + " parameter with identifier " + std::to_string(id) +
               (i >= 0 ? " ('" + c->params()[static_cast<std::size_t>(i)].name + "' is of another type)" : ""));
  return -1;
}
}  // namespace

// The trigger stays set until a transition that tests it fires, resetTrigger clears it or the
// controller is set again.
void AnimationDriver::setTrigger(int id) {
  State& s = state();
  if (int i = slotOf(s.ctrl, id, Ctrl::ParamType::kTrigger, s.warned, "trigger"); i >= 0)
    s.values[static_cast<std::size_t>(i)] = 1.0f;
}
void AnimationDriver::resetTrigger(int id) {
  State& s = state();
  if (int i = slotOf(s.ctrl, id, Ctrl::ParamType::kTrigger, s.warned, "trigger"); i >= 0)
    s.values[static_cast<std::size_t>(i)] = 0.0f;
}
void AnimationDriver::setBool(int id, bool value) {
  State& s = state();
  if (int i = slotOf(s.ctrl, id, Ctrl::ParamType::kBool, s.warned, "bool"); i >= 0)
    s.values[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}
void AnimationDriver::setFloat(int id, float value) {
  State& s = state();
  // A NaN would fail every greater or less test and, through scaleBy, spread into the part's
  // placement.
  if (!std::isfinite(value)) value = 0.0f;
  if (int i = slotOf(s.ctrl, id, Ctrl::ParamType::kFloat, s.warned, "float"); i >= 0)
    s.values[static_cast<std::size_t>(i)] = value;
}
// Unlike the setters, reads a parameter of any type and does not warn; an unknown identifier gives
// false.
bool AnimationDriver::getBool(int id) const {
  State& s = state();
  const int i = s.ctrl ? s.ctrl->paramIndexOf(id) : -1;
  return i >= 0 && s.values[static_cast<std::size_t>(i)] != 0.0f;
}
float AnimationDriver::getFloat(int id) const {
  State& s = state();
  const int i = s.ctrl ? s.ctrl->paramIndexOf(id) : -1;
  return i >= 0 ? s.values[static_cast<std::size_t>(i)] : 0.0f;
}
bool AnimationDriver::triggerSet(int id) const { return getBool(id); }

const std::string& AnimationDriver::currentStateName() const {
  State& s = state();
  if (!s.ctrl || s.current < 0) return s.none;
  return s.ctrl->states()[static_cast<std::size_t>(s.current)].name;
}
bool AnimationDriver::isCurrentState(std::string_view name) const { return state().ctrl && currentStateName() == name; }
float AnimationDriver::stateTime() const { return state().time; }
// Not wrapped at 1, because state time keeps growing: 3 s into a state of length 2 gives 1.5.
float AnimationDriver::normalizedTime() const {
  State& s = state();
  if (!s.ctrl || s.current < 0) return 0.0f;
  return s.time / s.ctrl->states()[static_cast<std::size_t>(s.current)].length;
}

int AnimationDriver::currentStateIndex() const {
  const State& s = state();
  return s.ctrl ? s.current : -1;
}

int AnimationDriver::stateIndexOf(std::string_view name) const {
  const State& s = state();
  return s.ctrl ? s.ctrl->stateIndex(name) : -1;
}

// Shows a state at a given time without testing conditions, using up triggers or playing the
// effect. Calling it again with the same index only moves the time, so it can be called every
// frame without restarting the blend.
void AnimationDriver::showState(int index, float time) {
  State& s = state();
  s.shown = true;
  if (!s.ctrl || index < 0 || index >= static_cast<int>(s.ctrl->states().size())) return;
  if (index != s.current) {
    // Blend as the transition that leads there would.
    float blend = 0.1f;
    bool found = false;
    if (s.current >= 0)
      for (const auto& t : s.ctrl->states()[static_cast<std::size_t>(s.current)].transitions)
        if (t.to == index) {
          blend = t.blend;
          found = true;
          break;
        }
    if (!found)
      for (const auto& t : s.ctrl->anyState())
        if (t.to == index) {
          blend = t.blend;
          break;
        }
    s.current = index;
    s.blendTime = blend;
    s.blendElapsed = 0.0f;
    // The blend starts from the pose last put on the model, so a change in the middle of another
    // blend does not jump.
    for (auto& p : s.parts) p.from = p.applied;
  }
  s.time = std::max(time, 0.0f);
}

void AnimationDriver::onStart() {
  State& s = state();
  if (!s.ctrl) logWarning("animation: " + object().path() + ": AnimationDriver without a controller");
}

namespace {

// Bools and triggers are stored as exactly 0 or 1, which makes the exact float comparison in
// kEquals reliable for them.
bool holds(const Ctrl::Condition& c, const std::vector<float>& values) {
  const float v = values[static_cast<std::size_t>(c.param)];
  switch (c.op) {
    case Ctrl::Condition::kTrigger: return v != 0.0f;
    case Ctrl::Condition::kEquals: return v == c.value;
    case Ctrl::Condition::kGreater: return v > c.value;
    case Ctrl::Condition::kLess: return v < c.value;
  }
  return false;
}

// Needs at least one key. With keys [0, 0], [0.05, -12], [0.2, 30] and t = 0.0875, u is 0.25,
// eased to 0.15625, and the value is -12 + 42 * 0.15625, about -5.44.
float keysValue(const Ctrl::Motion& m, float t) {
  const auto& k = m.keys;
  if (m.loop) {
    const float period = k.back().time;
    t = std::fmod(t + m.phase * period, period);
    // fmod keeps the sign of its first operand, so a negative phase can give a negative time.
    if (t < 0.0f) t += period;
  }
  // These two returns keep the search below within the array. They also ensure a.time < t <=
  // b.time, so the division is not by zero even if two keys share a time.
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  std::size_t i = 1;
  while (k[i].time < t) ++i;
  const Ctrl::Key& a = k[i - 1];
  const Ctrl::Key& b = k[i];
  float u = (t - a.time) / (b.time - a.time);
  u = u * u * (3.0f - 2.0f * u);  // ease out of each key and into the next
  return a.value + (b.value - a.value) * u;
}

float waveValue(const Ctrl::Motion& m, float t, float length, const std::vector<float>& values) {
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  float a = m.amplitude;
  if (m.scaleBy >= 0) a *= values[static_cast<std::size_t>(m.scaleBy)];
  // Clamped so that a ramp holds its full value and an arc rests at its offset once the state's
  // length has passed. Sine and bounce use the unclamped time and go on.
  const float u = std::min(t / length, 1.0f);
  switch (m.wave) {
    case Ctrl::Wave::kSine: return m.offset + a * std::sin(kTau * (m.frequency * t + m.phase));
    case Ctrl::Wave::kBounce: return m.offset + a * std::fabs(std::sin(kTau * (m.frequency * t + m.phase)));
    case Ctrl::Wave::kRamp: return m.offset + a * u;
    case Ctrl::Wave::kArc: return m.offset + a * std::sin(std::numbers::pi_v<float> * u);
    case Ctrl::Wave::kHold: return m.offset + a;
    case Ctrl::Wave::kKeys: return m.offset + a * keysValue(m, t);
  }
  return 0.0f;
}

}  // namespace

// Sums the motions per part and axis, then mixes the result with each part's `from`. Angles are
// added in degrees before the quaternion is made, so two motions on one axis simply add up.
void AnimationDriver::State::sample(int index, float t, float weight, std::vector<Offset>& out) {
  const Ctrl::State& st = ctrl->states()[static_cast<std::size_t>(index)];
  std::vector<Vec3>& rot = scratchRotate;
  std::vector<Vec3>& mov = scratchMove;
  std::vector<Vec3>& scl = scratchScale;
  rot.assign(parts.size(), Vec3(0.0f));
  mov.assign(parts.size(), Vec3(0.0f));
  scl.assign(parts.size(), Vec3(0.0f));
  for (const auto& m : st.pose) {
    const float v = waveValue(m, t, st.length, values);
    const auto i = static_cast<std::size_t>(m.part);
    const auto a = static_cast<glm::length_t>(m.axis);
    if (m.channel == Ctrl::Channel::kRotate)
      rot[i][a] += v;
    else if (m.channel == Ctrl::Channel::kMove)
      mov[i][a] += v;
    else
      scl[i][a] += v;
  }
  out.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Offset target{mov[i], quatFromEulerDeg(rot[i]), scl[i]};
    if (weight >= 1.0f) {
      out[i] = target;
      continue;
    }
    const Offset& from = parts[i].from;
    out[i].move = from.move + (target.move - from.move) * weight;
    // slerp takes the short way round: from 350 degrees to 0 the part turns 10 degrees on, not 350
    // back.
    out[i].rotate = glm::slerp(from.rotate, target.rotate, weight);
    out[i].scale = from.scale + (target.scale - from.scale) * weight;
  }
}

void AnimationDriver::onLateFrame() {
  State& s = state();
  if (!s.ctrl || s.current < 0) return;
  const Ctrl& c = *s.ctrl;
  // A driver speed of zero or below stops time, but transitions are still tested and the pose is
  // still written.
  const float dt = gameClock().deltaTime() * (speed > 0.0f ? speed : 0.0f);
  auto weightAt = [&s](float elapsed) {
    // A blend of 0 gives full weight at once; otherwise 0.05 s into a 0.1 s blend gives 0.5.
    return s.blendTime > 0.0f ? std::clamp(elapsed / s.blendTime, 0.0f, 1.0f) : 1.0f;
  };

  // Bind the model's parts (again after a swap or a destroy).
  const std::int64_t frame = gameClock().frameCount();
  bool lost = false;
  for (const auto& p : s.parts) lost = lost || (p.bound && !p.object);
  if (s.needResolve || lost || frame >= s.nextResolve) {
    SceneObject* root = model ? model.get() : &object();
    // Without this a destroyed model would fall back to the driver's own object, and parts under
    // that would be posed instead.
    if (model.wasSet() && !model) root = nullptr;  // the model is gone: pose nothing
    bool missing = false;
    for (std::size_t i = 0; i < s.parts.size(); ++i) {
      Part& p = s.parts[i];
      if (p.object && !s.needResolve) continue;
      SceneObject* o = root ? findPart(root, c.parts()[i]) : nullptr;
      if (!o) {
        p.object = nullptr;
        p.bound = false;
        missing = true;
        continue;
      }
      // Rest is read only from a newly found object. One already being posed has the offset in its
      // local placement, and reading it again would add the offset twice.
      if (p.object.get() != o) {
        p.object = o;
        p.bound = true;
        p.restPosition = o->localPosition();
        p.restRotation = o->localRotation();
        p.restScale = o->localScale();
        p.applied = p.from = Offset{};
      }
    }
    s.needResolve = false;
    // Parts the model lacks are looked for again now and then, not every frame.
    s.nextResolve = missing ? frame + 30 : INT64_MAX;
  }

  const Ctrl::State& cur = c.states()[static_cast<std::size_t>(s.current)];
  // In shown mode the caller sets the state's time, while the blend below still runs on the game
  // clock.
  const float advance = s.shown ? 0.0f : dt * cur.speed;
  s.blendElapsed += dt;
  s.time += advance;

  // At most one transition a frame: any-state ones first.
  const Ctrl::Transition* fire = nullptr;
  auto ready = [&](const Ctrl::Transition& t) {
    if (t.exitTime >= 0.0f && s.time < t.exitTime * cur.length) return false;
    for (const auto& cond : t.when)
      if (!holds(cond, s.values)) return false;
    return true;
  };
  if (!cur.final && !s.shown) {
    for (const auto& t : c.anyState()) {
      // Otherwise a condition that stays true would restart its state every frame.
      if (t.to == s.current && !t.toSelf) continue;
      if (ready(t)) {
        fire = &t;
        break;
      }
    }
    if (!fire)
      for (const auto& t : cur.transitions)
        if (ready(t)) {
          fire = &t;
          break;
        }
  }
  if (fire) {
    // Only triggers tested by the transition that fired are cleared; others stay set for a later
    // one.
    for (const auto& cond : fire->when)
      if (cond.op == Ctrl::Condition::kTrigger) s.values[static_cast<std::size_t>(cond.param)] = 0.0f;
    // An exit time passed inside this frame: the state was left at that
    // moment, and the next one has run since. Parameters change between
    // frames, so a transition on them leaves now. Either way the pose does
    // not depend on how the frame rate cuts the time.
    float since = 0.0f;  // seconds since the moment of leaving
    // With length 1, speed 2, exitTime 1 and a 0.1 s frame, time goes from 0.9 to 1.1. The exit at
    // 1.0 was passed 0.1 state seconds ago, so `since` is 0.05 s. If it was passed in an earlier
    // frame, `since` stays 0.
    if (fire->exitTime >= 0.0f && cur.speed > 0.0f) {
      const float exitAt = fire->exitTime * cur.length;
      if (s.time - advance < exitAt) since = (s.time - exitAt) / cur.speed;
    }
    // Must run before current, blendTime and blendElapsed change, since it needs the old state's
    // pose at the moment of leaving. It goes through scratchPose because sample reads `from` while
    // it works.
    s.sample(s.current, s.time - since * cur.speed, weightAt(s.blendElapsed - since), s.scratchPose);
    for (std::size_t i = 0; i < s.parts.size(); ++i) s.parts[i].from = s.scratchPose[i];
    s.current = fire->to;
    s.time = since * c.states()[static_cast<std::size_t>(s.current)].speed;
    if (const Effect e = c.states()[static_cast<std::size_t>(s.current)].effect; e != Effect::None)
      playEffect(e, object().position());
    s.blendTime = fire->blend;
    s.blendElapsed = since;
  }

  // Pose.
  s.sample(s.current, s.time, weightAt(s.blendElapsed), s.scratchPose);
  for (std::size_t i = 0; i < s.parts.size(); ++i) {
    Part& p = s.parts[i];
    SceneObject* o = p.object.get();
    if (!o) continue;
    const Offset& out = s.scratchPose[i];
    p.applied = out;
    // Written from rest each frame, not added to the current placement, so offsets do not pile up.
    // The move is along the parent's axes, while the rotation turns about the part's own rested
    // axes.
    o->setLocalPosition(p.restPosition + out.move);
    o->setLocalRotation(p.restRotation * out.rotate);
    o->setLocalScale(p.restScale * (Vec3(1.0f) + out.scale));
  }
}

}  // namespace sky
