/*
 * Turns the JSON text of an animation controller into parameters, states, transitions and motions,
 * with names resolved to indices, and caches the result by asset path. The order of reading
 * matters: parameters come first because conditions and motions look them up, then the state
 * names, then the state bodies. The reader writes straight into the controller, so a fault leaves
 * it half filled and parse() discards it. Each step passes false up to parse(), which hands the
 * reader's message to the caller.
 */
#include "engine/animation/animation_controller.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/json_reader.h"
#include "engine/scene/assets.h"
#include "platform/animation.h"

namespace sky {

using nlohmann::json;

// Walks a controller's document into `c`. Every step returns false at the
// first fault, which the shared reader keeps as its one line.
class AnimationControllerReader {
 public:
  // Keeps references only, so the reader and the controller must both outlive this object; parse()
  // uses it as a temporary within one expression.
  AnimationControllerReader(JsonReader& r, AnimationController& c) : r_(r), c_(c) {}

  // Returns true only when the whole document was read. After false the controller must not be
  // used, since earlier parts have already been stored in it.
  bool document(const json& doc) {
    if (!doc.is_object()) return fail("", "expected an object with \"parameters\" and \"states\"");
    if (!r_.onlyKeys(doc, "", {"parameters", "defaultState", "states", "anyState"})) return false;
    if (!params(doc)) return false;
    const json* states = list(doc, "states", "");
    if (!states) return false;
    if (states->empty()) return fail("/states", "expected at least one state");
    // Names first, so transitions may lead to states defined later.
    for (std::size_t i = 0; i < states->size(); ++i)
      if (!stateName((*states)[i], JsonReader::join("/states", i))) return false;
    // Entry i of the list matches c_.states_[i], because the first pass added exactly one state
    // per entry, in order.
    for (std::size_t i = 0; i < states->size(); ++i)
      if (!state((*states)[i], JsonReader::join("/states", i), c_.states_[i])) return false;
    // Read after the states, so each "to" can be looked up among the complete set of names.
    const json* any = list(doc, "anyState", "");
    if (!any) return false;
    for (std::size_t k = 0; k < any->size(); ++k) {
      c_.anyState_.emplace_back();
      if (!transition((*any)[k], JsonReader::join("/anyState", k), c_.anyState_.back())) return false;
    }
    // When the key is absent, default_ keeps the value the controller was built with. When it is
    // present, an unknown name is a fault rather than a fallback to some other state.
    if (const json* d = JsonReader::find(doc, "defaultState")) {
      std::string name;
      if (!text(*d, "/defaultState", name)) return false;
      c_.default_ = c_.stateIndex(name);
      if (c_.default_ < 0) return fail("/defaultState", "no state named '" + name + "'");
    }
    return true;
  }

 private:
  using Param = AnimationController::Param;
  using ParamType = AnimationController::ParamType;
  using State = AnimationController::State;
  using Transition = AnimationController::Transition;
  using Condition = AnimationController::Condition;
  using Motion = AnimationController::Motion;
  using Channel = AnimationController::Channel;
  using Wave = AnimationController::Wave;
  using Key = AnimationController::Key;

  // A fault of the whole document is shown at "/".
  bool fail(const std::string& path, const std::string& message) { return r_.fail(path.empty() ? "/" : path, message); }

  // The fault is placed at the enclosing object, since a missing key has no path of its own.
  const json* need(const json& obj, const char* key, const std::string& path) {
    const json* v = JsonReader::find(obj, key);
    if (!v) fail(path, std::string("missing \"") + key + "\"");
    return v;
  }

  // Refuses an empty string as well as other types, so names that pass through here have at least
  // one character.
  bool text(const json& v, const std::string& path, std::string& out) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) return fail(path, "expected a text");
    out = v.get<std::string>();
    return true;
  }

  // When the key is missing, need() has already recorded the fault and text() is not run.
  bool neededText(const json& obj, const char* key, const std::string& path, std::string& out) {
    const json* v = need(obj, key, path);
    return v && text(*v, JsonReader::join(path, key), out);
  }

  // Left unchanged when absent.
  bool number(const json& obj, const char* key, const std::string& path, float& out) {
    const json* v = JsonReader::find(obj, key);
    if (!v) return true;
    // Callers store their default in out before the call and check the range after it, because
    // this tests only the type and that the value is finite.
    if (!v->is_number() || !std::isfinite(v->get<double>()))
      return fail(JsonReader::join(path, key), "expected a number");
    out = v->get<float>();
    return true;
  }

  // Callers pass a variable that already holds the value wanted for an absent key.
  bool flag(const json& obj, const char* key, const std::string& path, bool& out) {
    return r_.readBool(obj, path, key, out, "expected true or false");
  }

  // An absent list reads as empty; null after a fault.
  const json* list(const json& obj, const char* key, const std::string& path) {
    // Static, so the pointer returned for an absent key stays valid and callers can loop over it
    // without a special case.
    static const json empty = json::array();
    const json* v = JsonReader::find(obj, key);
    if (!v) return &empty;
    if (!v->is_array()) fail(JsonReader::join(path, key), "expected a list");
    return v->is_array() ? v : nullptr;
  }

  // Gives 0, 1 or 2 for x, y or z. A value that is not a string becomes an empty text here and so
  // ends in the same fault as a wrong letter.
  bool axis(const json& v, const std::string& path, int& out) {
    const std::string a = v.is_string() ? v.get<std::string>() : "";
    if (a == "x")
      out = 0;
    else if (a == "y")
      out = 1;
    else if (a == "z")
      out = 2;
    else
      return fail(path, "expected \"x\", \"y\" or \"z\"");
    return true;
  }

  // Works only once params() has filled the list, which document() ensures by reading the
  // parameters before the states.
  bool paramIndex(const json& v, const std::string& path, int& out) {
    std::string name;
    if (!text(v, path, name)) return false;
    for (std::size_t i = 0; i < c_.params_.size(); ++i)
      if (c_.params_[i].name == name) {
        out = static_cast<int>(i);
        return true;
      }
    return fail(path, "no parameter named '" + name + "'");
  }

  bool params(const json& doc) {
    const json* params = list(doc, "parameters", "");
    if (!params) return false;
    for (std::size_t i = 0; i < params->size(); ++i) {
      const std::string p = JsonReader::join("/parameters", i);
      const json& v = (*params)[i];
      if (!v.is_object()) return fail(p, "expected {\"name\": ..., \"type\": \"trigger\"|\"bool\"|\"float\"}");
      if (!r_.onlyKeys(v, p, {"name", "type", "default"})) return false;
      Param par;
      if (!neededText(v, "name", p, par.name)) return false;
      // Lookups stop at the first match, so a second parameter of the same name could not be
      // reached by name.
      for (const auto& other : c_.params_)
        if (other.name == par.name)
          return fail(JsonReader::join(p, "name"), "parameter '" + par.name + "' is defined twice");
      // The number computed from the name is kept beside it, and paramIndexOf() searches by that
      // number instead of comparing texts.
      par.id = AnimationDriver::idOf(par.name);
      const json* t = need(v, "type", p);
      if (!t) return false;
      const std::string type = t->is_string() ? t->get<std::string>() : "";
      if (type == "trigger")
        par.type = ParamType::kTrigger;
      else if (type == "bool")
        par.type = ParamType::kBool;
      else if (type == "float")
        par.type = ParamType::kFloat;
      else
        return fail(JsonReader::join(p, "type"), "expected \"trigger\", \"bool\" or \"float\"");
      // One float holds the start value for all three types: a bool is stored as 1 or 0, and a
      // trigger stays at 0 because a default for it is refused below.
      par.initial = 0.0f;
      if (JsonReader::find(v, "default")) {
        bool on = false;
        if (par.type == ParamType::kTrigger) return fail(JsonReader::join(p, "default"), "a trigger has no default");
        if (par.type == ParamType::kFloat && !number(v, "default", p, par.initial)) return false;
        if (par.type == ParamType::kBool && !flag(v, "default", p, on)) return false;
        if (par.type == ParamType::kBool) par.initial = on ? 1.0f : 0.0f;
      }
      c_.params_.push_back(std::move(par));
    }
    return true;
  }

  // Reads nothing but the name; the other keys are checked by state() in the second pass. Earlier
  // names are already in states_, so the lookup also finds duplicates within the list.
  bool stateName(const json& v, const std::string& p) {
    if (!v.is_object()) return fail(p, "expected a state object");
    State s;
    if (!neededText(v, "name", p, s.name)) return false;
    if (c_.stateIndex(s.name) >= 0) return fail(JsonReader::join(p, "name"), "state '" + s.name + "' is defined twice");
    c_.states_.push_back(std::move(s));
    return true;
  }

  // Fills a state that already has its name. The reference s stays valid throughout, because
  // states_ no longer grows in this pass.
  bool state(const json& v, const std::string& p, State& s) {
    if (!r_.onlyKeys(v, p, {"name", "length", "speed", "final", "effect", "pose", "transitions"})) return false;
    s.length = 1.0f;
    if (!number(v, "length", p, s.length)) return false;
    // A length of 0 is refused, while a speed of 0 passes the check further down.
    if (!(s.length > 0.0f)) return fail(JsonReader::join(p, "length"), "expected seconds, more than 0");
    s.speed = 1.0f;
    if (!number(v, "speed", p, s.speed)) return false;
    if (s.speed < 0.0f) return fail(JsonReader::join(p, "speed"), "expected a rate, 0 or more");
    if (!flag(v, "final", p, s.final)) return false;
    if (const json* e = JsonReader::find(v, "effect")) {
      std::string name;
      if (!text(*e, JsonReader::join(p, "effect"), name)) return false;
      if (!parseEffect(name, s.effect))
        return fail(JsonReader::join(p, "effect"),
                    "expected an effect: none, sparkle, dust, puff, burst, poof or confetti");
    }
    const json* pose = list(v, "pose", p);
    if (!pose) return false;
    for (std::size_t k = 0; k < pose->size(); ++k) {
      // The motion is added first and filled in place. If reading it fails, the partial entry goes
      // away with the whole controller.
      s.pose.emplace_back();
      if (!motion((*pose)[k], JsonReader::join(JsonReader::join(p, "pose"), k), s.pose.back())) return false;
    }
    const json* trs = list(v, "transitions", p);
    if (!trs) return false;
    // An empty "transitions" list is still accepted on a final state; only actual entries are a
    // fault.
    if (s.final && !trs->empty()) return fail(JsonReader::join(p, "transitions"), "a final state has no transitions");
    for (std::size_t k = 0; k < trs->size(); ++k) {
      s.transitions.emplace_back();
      if (!transition((*trs)[k], JsonReader::join(JsonReader::join(p, "transitions"), k), s.transitions.back()))
        return false;
    }
    return true;
  }

  // Used both for a state's own list and for "anyState", so it must not depend on which state the
  // transition leaves.
  bool transition(const json& v, const std::string& p, Transition& t) {
    if (!v.is_object()) return fail(p, "expected {\"to\": state, \"when\": [...], \"exitTime\": ...}");
    if (!r_.onlyKeys(v, p, {"to", "when", "exitTime", "blend", "toSelf"})) return false;
    std::string to;
    if (!neededText(v, "to", p, to)) return false;
    t.to = c_.stateIndex(to);
    if (t.to < 0) return fail(JsonReader::join(p, "to"), "no state named '" + to + "'");
    // A negative value means no exit time, which keeps 0 free as a real setting. The range check
    // below stops a document from supplying the marker itself.
    t.exitTime = -1.0f;
    if (JsonReader::find(v, "exitTime")) {
      t.exitTime = 0.0f;
      if (!number(v, "exitTime", p, t.exitTime)) return false;
      if (t.exitTime < 0.0f)
        return fail(JsonReader::join(p, "exitTime"), "expected a fraction of the state's length, 0 or more");
    }
    // Applies when "blend" is left out; an explicit 0 is allowed and is kept.
    t.blend = 0.1f;
    if (!number(v, "blend", p, t.blend)) return false;
    if (t.blend < 0.0f) return fail(JsonReader::join(p, "blend"), "expected seconds, 0 or more");
    if (!flag(v, "toSelf", p, t.toSelf)) return false;
    const json* when = list(v, "when", p);
    if (!when) return false;
    for (std::size_t k = 0; k < when->size(); ++k) {
      t.when.emplace_back();
      if (!condition((*when)[k], JsonReader::join(JsonReader::join(p, "when"), k), t.when.back())) return false;
    }
    // With neither conditions nor an exit time there would be nothing for the transition to wait
    // for. The negative marker set above is what shows that no exit time was given.
    if (t.when.empty() && t.exitTime < 0.0f)
      return fail(p, "a transition needs conditions (\"when\") or an \"exitTime\"");
    return true;
  }

  // The type of the parameter decides which test is allowed, so the parameter is resolved before
  // the test keys are looked at.
  bool condition(const json& cv, const std::string& cp, Condition& cond) {
    if (!cv.is_object()) return fail(cp, "expected a condition {\"param\": name, ...}");
    if (!r_.onlyKeys(cv, cp, {"param", "equals", "greater", "less"})) return false;
    const json* param = need(cv, "param", cp);
    if (!param || !paramIndex(*param, JsonReader::join(cp, "param"), cond.param)) return false;
    const ParamType pt = c_.params_[static_cast<std::size_t>(cond.param)].type;
    const bool equals = cv.contains("equals"), greater = cv.contains("greater"), less = cv.contains("less");
    // Counts the test keys present: {"greater": 1, "less": 3} gives 2 and is refused, so a range
    // cannot be written as a single condition.
    const int tests = int{equals} + int{greater} + int{less};
    if (tests > 1) return fail(cp, "expected one of \"equals\", \"greater\", \"less\"");
    cond.value = 0.0f;
    if (pt == ParamType::kTrigger) {
      if (tests) return fail(cp, "a trigger condition names only the parameter");
      // A trigger has no value to compare, so cond.value stays at the 0 set above.
      cond.op = Condition::kTrigger;
      return true;
    }
    if (pt == ParamType::kBool) {
      if (!equals) return fail(cp, "a bool condition needs \"equals\": true or false");
      bool on = false;
      if (!flag(cv, "equals", cp, on)) return false;
      cond.op = Condition::kEquals;
      // The same 1 and 0 that params() uses for a bool default, so the two can be compared
      // directly.
      cond.value = on ? 1.0f : 0.0f;
      return true;
    }
    // A float with "equals" ends here too, since neither of the other keys is then present.
    if (!greater && !less) return fail(cp, "a float condition needs \"greater\" or \"less\"");
    cond.op = greater ? Condition::kGreater : Condition::kLess;
    // The key is known to be present at this point, so the threshold is either read or reported as
    // a fault, not silently left at 0.
    return number(cv, greater ? "greater" : "less", cp, cond.value);
  }

  bool motion(const json& m, const std::string& mp, Motion& mo) {
    if (!m.is_object()) return fail(mp, "expected a motion {\"part\": name, \"rotate\": axis, ...}");
    if (!r_.onlyKeys(m, mp,
                     {"part", "rotate", "move", "scale", "wave", "amplitude", "frequency", "phase", "offset", "scaleBy",
                      "keys", "loop"}))
      return false;
    std::string part;
    if (!neededText(m, "part", mp, part)) return false;
    // Parts need no declaration: the first mention adds the name to a list shared by all states.
    // If "arm" comes first and "leg" second they get 0 and 1, and a later "arm" in any state gets
    // 0 again. The part is not checked against a model here.
    mo.part = -1;
    for (std::size_t q = 0; q < c_.parts_.size(); ++q)
      if (c_.parts_[q] == part) mo.part = static_cast<int>(q);
    if (mo.part < 0) {
      mo.part = static_cast<int>(c_.parts_.size());
      c_.parts_.push_back(part);
    }
    // Exactly one channel is required. That makes the choice below unambiguous, and m.at(channel)
    // cannot throw because the chosen key exists.
    const int channels = int{m.contains("rotate")} + int{m.contains("move")} + int{m.contains("scale")};
    if (channels != 1) return fail(mp, "expected exactly one of \"rotate\", \"move\", \"scale\"");
    const char* channel = m.contains("rotate") ? "rotate" : m.contains("move") ? "move" : "scale";
    mo.channel = m.contains("rotate") ? Channel::kRotate : m.contains("move") ? Channel::kMove : Channel::kScale;
    if (!axis(m.at(channel), JsonReader::join(mp, channel), mo.axis)) return false;
    const json* w = need(m, "wave", mp);
    if (!w) return false;
    const std::string wave = w->is_string() ? w->get<std::string>() : "";
    if (wave == "sine")
      mo.wave = Wave::kSine;
    else if (wave == "bounce")
      mo.wave = Wave::kBounce;
    else if (wave == "ramp")
      mo.wave = Wave::kRamp;
    else if (wave == "arc")
      mo.wave = Wave::kArc;
    else if (wave == "hold")
      mo.wave = Wave::kHold;
    else if (wave == "keys")
      mo.wave = Wave::kKeys;
    else
      return fail(JsonReader::join(mp, "wave"),
                  "expected \"sine\", \"bounce\", \"ramp\", \"arc\", \"hold\" or \"keys\"");
    // Runs before the defaults are set, because keys() refuses an amplitude or a frequency and
    // those two fields must then keep the defaults below.
    if (mo.wave == Wave::kKeys) {
      if (!keys(m, mp, mo)) return false;
    } else {
      // Key settings on another wave are reported instead of being ignored, so a wrong "wave"
      // shows up when the file is loaded.
      for (const char* k : {"keys", "loop"})
        if (m.contains(k)) return fail(JsonReader::join(mp, k), "only with \"wave\": \"keys\"");
    }
    // A keyed motion cannot name an amplitude, so its factor stays 1. Any other wave that leaves
    // it out gets 0.
    mo.amplitude = mo.wave == Wave::kKeys ? 1.0f : 0.0f;
    mo.frequency = 1.0f;
    mo.phase = 0.0f;
    mo.offset = 0.0f;
    if (!number(m, "amplitude", mp, mo.amplitude) || !number(m, "frequency", mp, mo.frequency) ||
        !number(m, "phase", mp, mo.phase) || !number(m, "offset", mp, mo.offset))
      return false;
    // Stays -1 when no parameter scales the motion, so users of the index must test for that
    // before looking it up.
    mo.scaleBy = -1;
    if (const json* by = JsonReader::find(m, "scaleBy")) {
      if (!paramIndex(*by, JsonReader::join(mp, "scaleBy"), mo.scaleBy)) return false;
      // Bools and triggers are refused even though their start values are stored as floats too.
      if (c_.params_[static_cast<std::size_t>(mo.scaleBy)].type != ParamType::kFloat)
        return fail(JsonReader::join(mp, "scaleBy"), "expected a float parameter");
    }
    return true;
  }

  // Expects mo.keys to be empty on entry, as it is for the motion that state() has just added.
  bool keys(const json& m, const std::string& mp, Motion& mo) {
    for (const char* k : {"amplitude", "frequency"})
      if (m.contains(k)) return fail(JsonReader::join(mp, k), "keys carry their own values and times");
    const std::string kp = JsonReader::join(mp, "keys");
    const json* keys = need(m, "keys", mp);
    if (!keys) return false;
    if (!keys->is_array() || keys->empty()) return fail(kp, "expected a list of [seconds, value] pairs");
    for (std::size_t q = 0; q < keys->size(); ++q) {
      const json& k = (*keys)[q];
      const std::string ep = JsonReader::join(kp, q);
      // The array and size tests must come first, because the const operator[] of the JSON library
      // does not check its range.
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number() ||
          !std::isfinite(k[0].get<double>()) || !std::isfinite(k[1].get<double>()))
        return fail(ep, "expected [seconds, value]");
      const Key key{k[0].get<float>(), k[1].get<float>()};
      if (key.time < 0.0f) return fail(ep, "expected seconds, 0 or more");
      // Times must rise strictly: 0, 0.5, 0.5 fails at entry 2. The comparison uses the stored
      // floats, so two times that differ only beyond float precision count as equal and are
      // refused.
      if (!mo.keys.empty() && !(key.time > mo.keys.back().time))
        return fail(ep, "expected a later time than the key before");
      mo.keys.push_back(key);
    }
    if (!flag(m, "loop", mp, mo.loop)) return false;
    // The list is known to be non-empty, so front() is valid. A first key at 0 and a second, later
    // one together ensure that the looped span is longer than 0 s.
    if (mo.loop && (mo.keys.front().time != 0.0f || mo.keys.size() < 2))
      return fail(JsonReader::join(mp, "loop"), "a loop starts with a key at 0 s and has a later one");
    return true;
  }

  JsonReader& r_;
  AnimationController& c_;
};

// Gives -1 for an unknown name. The reader uses that both to report bad references and to confirm
// that a new name is still free.
int AnimationController::stateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Takes the number stored in Param::id, not a position in the list. -1 means that this controller
// has no such parameter, so test the result before indexing with it.
int AnimationController::paramIndexOf(int id) const {
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i].id == id) return static_cast<int>(i);
  return -1;
}

std::unique_ptr<AnimationController> AnimationController::parse(const std::string& source, const std::string& file,
                                                                std::string* error) {
  auto c = std::make_unique<AnimationController>();
  c->file_ = file;
  JsonReader r(file);
  auto doc = r.parse(source);
  // The document is tested before it is dereferenced. The comma expression first passes the
  // message on through report() and then makes the return value null; the half-filled controller
  // is freed on the way out.
  if (!doc || !AnimationControllerReader(r, *c).document(*doc)) return r.report(error), nullptr;
  return c;
}

// Loads each path at most once per run. The cache owns the controller, so the caller must not
// delete the pointer; it stays valid for the program's normal run, as entries are not removed and
// a std::map does not move them when it grows.
const AnimationController* loadAnimationController(const std::string& assetPath, std::string* error) {
  struct Entry {
    std::unique_ptr<AnimationController> controller;
    std::string error;
  };
  // Failures are stored as well, so a bad file is not read again and later calls get the same
  // reason. A file edited while the program runs is therefore not picked up. The map has no lock,
  // so calls must not overlap between threads.
  static std::map<std::string, Entry> cache;
  auto it = cache.find(assetPath);
  if (it == cache.end()) {
    // Exactly one of the three outcomes below is stored: a path that does not resolve, a file that
    // cannot be read, or whatever parse() gives, be it a controller or its message.
    Entry e;
    std::string why;
    auto full = resolveAssetPath(assetPath, &why);
    std::string source;
    if (!full)
      e.error = assetPath + ": " + why;
    else if (!readWholeFile(*full, source))
      e.error = assetPath + ": cannot read the file";
    else
      e.controller = AnimationController::parse(source, assetPath, &e.error);
    it = cache.emplace(assetPath, std::move(e)).first;
  }
  // The message is copied out on each failed call, not just the first, and error may be null. On
  // success it is left untouched, so callers should test the returned pointer instead.
  if (!it->second.controller && error) *error = it->second.error;
  return it->second.controller.get();
}

}  // namespace sky
