#include "engine/core/json_reader.h"
#include "engine/animation/animation_controller.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/scene/assets.h"
#include "platform/animation.h"

namespace sky {

using nlohmann::json;

namespace {

// A fault unwinds the walk to parse(), which hands it on as the shared
// reader's one line; nothing is thrown past parse().
struct Failure {
  std::string path;
  std::string message;
};

[[noreturn]] void failAt(const std::string& path, const std::string& message) { throw Failure{path, message}; }

std::string join(const std::string& path, const std::string& key) { return JsonReader::join(path, key); }
std::string join(const std::string& path, std::size_t i) { return JsonReader::join(path, i); }

void onlyKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
  JsonReader r("");
  if (!r.onlyKeys(obj, path, known)) failAt(r.error()->jsonPath, r.error()->message);
}

const json& need(const json& obj, const char* key, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) failAt(path, std::string("missing \"") + key + "\"");
  return *it;
}

std::string text(const json& v, const std::string& path) {
  if (!v.is_string() || v.get<std::string>().empty()) failAt(path, "expected a text");
  return v.get<std::string>();
}

float number(const json& obj, const char* key, const std::string& path, float fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>())) failAt(join(path, key), "expected a number");
  return it->get<float>();
}

bool flag(const json& obj, const char* key, const std::string& path, bool fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) failAt(join(path, key), "expected true or false");
  return it->get<bool>();
}

const json& list(const json& obj, const char* key, const std::string& path) {
  static const json empty = json::array();
  auto it = obj.find(key);
  if (it == obj.end()) return empty;
  if (!it->is_array()) failAt(join(path, key), "expected a list");
  return *it;
}

int axisOf(const json& v, const std::string& path) {
  const std::string a = v.is_string() ? v.get<std::string>() : "";
  if (a == "x") return 0;
  if (a == "y") return 1;
  if (a == "z") return 2;
  failAt(path, "expected \"x\", \"y\" or \"z\"");
}

}  // namespace

int AnimationController::stateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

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
  auto parsed = r.parse(source);
  if (!parsed) return r.report(error), nullptr;
  const json doc = std::move(*parsed);
  try {
    if (!doc.is_object()) failAt("", "expected an object with \"parameters\" and \"states\"");
    onlyKeys(doc, "", {"parameters", "defaultState", "states", "anyState"});

    const json& params = list(doc, "parameters", "");
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::string p = join("/parameters", i);
      const json& v = params[i];
      if (!v.is_object()) failAt(p, "expected {\"name\": ..., \"type\": \"trigger\"|\"bool\"|\"float\"}");
      onlyKeys(v, p, {"name", "type", "default"});
      Param par;
      par.name = text(need(v, "name", p), join(p, "name"));
      for (const auto& other : c->params_)
        if (other.name == par.name) failAt(join(p, "name"), "parameter '" + par.name + "' is defined twice");
      par.id = AnimationDriver::idOf(par.name);
      const json& t = need(v, "type", p);
      const std::string type = t.is_string() ? t.get<std::string>() : "";
      if (type == "trigger") par.type = ParamType::kTrigger;
      else if (type == "bool") par.type = ParamType::kBool;
      else if (type == "float") par.type = ParamType::kFloat;
      else failAt(join(p, "type"), "expected \"trigger\", \"bool\" or \"float\"");
      par.initial = 0.0f;
      if (v.contains("default")) {
        if (par.type == ParamType::kFloat) par.initial = number(v, "default", p, 0.0f);
        else if (par.type == ParamType::kBool) par.initial = flag(v, "default", p, false) ? 1.0f : 0.0f;
        else failAt(join(p, "default"), "a trigger has no default");
      }
      c->params_.push_back(std::move(par));
    }

    const json& states = list(doc, "states", "");
    if (states.empty()) failAt("/states", "expected at least one state");
    // Names first, so transitions may lead to states defined later.
    for (std::size_t i = 0; i < states.size(); ++i) {
      const std::string p = join("/states", i);
      if (!states[i].is_object()) failAt(p, "expected a state object");
      State s;
      s.name = text(need(states[i], "name", p), join(p, "name"));
      if (c->stateIndex(s.name) >= 0) failAt(join(p, "name"), "state '" + s.name + "' is defined twice");
      c->states_.push_back(std::move(s));
    }

    auto paramIndex = [&](const json& v, const std::string& p) {
      const std::string n = text(v, p);
      for (std::size_t i = 0; i < c->params_.size(); ++i)
        if (c->params_[i].name == n) return static_cast<int>(i);
      failAt(p, "no parameter named '" + n + "'");
    };

    auto readTransition = [&](const json& v, const std::string& p) {
      if (!v.is_object()) failAt(p, "expected {\"to\": state, \"when\": [...], \"exitTime\": ...}");
      onlyKeys(v, p, {"to", "when", "exitTime", "blend", "toSelf"});
      Transition t;
      const std::string to = text(need(v, "to", p), join(p, "to"));
      t.to = c->stateIndex(to);
      if (t.to < 0) failAt(join(p, "to"), "no state named '" + to + "'");
      t.exitTime = -1.0f;
      if (v.contains("exitTime")) {
        t.exitTime = number(v, "exitTime", p, 0.0f);
        if (t.exitTime < 0.0f) failAt(join(p, "exitTime"), "expected a fraction of the state's length, 0 or more");
      }
      t.blend = number(v, "blend", p, 0.1f);
      if (t.blend < 0.0f) failAt(join(p, "blend"), "expected seconds, 0 or more");
      t.toSelf = flag(v, "toSelf", p, false);
      const json& when = list(v, "when", p);
      for (std::size_t k = 0; k < when.size(); ++k) {
        const std::string cp = join(join(p, "when"), k);
        const json& cv = when[k];
        if (!cv.is_object()) failAt(cp, "expected a condition {\"param\": name, ...}");
        onlyKeys(cv, cp, {"param", "equals", "greater", "less"});
        Condition cond;
        cond.param = paramIndex(need(cv, "param", cp), join(cp, "param"));
        const ParamType pt = c->params_[static_cast<std::size_t>(cond.param)].type;
        const int tests = static_cast<int>(cv.contains("equals")) + static_cast<int>(cv.contains("greater")) +
                          static_cast<int>(cv.contains("less"));
        if (tests > 1) failAt(cp, "expected one of \"equals\", \"greater\", \"less\"");
        if (pt == ParamType::kTrigger) {
          if (tests) failAt(cp, "a trigger condition names only the parameter");
          cond.op = Condition::kTrigger;
          cond.value = 0.0f;
        } else if (pt == ParamType::kBool) {
          if (!cv.contains("equals")) failAt(cp, "a bool condition needs \"equals\": true or false");
          cond.op = Condition::kEquals;
          cond.value = flag(cv, "equals", cp, false) ? 1.0f : 0.0f;
        } else {
          if (cv.contains("greater")) {
            cond.op = Condition::kGreater;
            cond.value = number(cv, "greater", cp, 0.0f);
          } else if (cv.contains("less")) {
            cond.op = Condition::kLess;
            cond.value = number(cv, "less", cp, 0.0f);
          } else {
            failAt(cp, "a float condition needs \"greater\" or \"less\"");
          }
        }
        t.when.push_back(cond);
      }
      if (t.when.empty() && t.exitTime < 0.0f)
        failAt(p, "a transition needs conditions (\"when\") or an \"exitTime\"");
      return t;
    };

    for (std::size_t i = 0; i < states.size(); ++i) {
      const std::string p = join("/states", i);
      const json& v = states[i];
      onlyKeys(v, p, {"name", "length", "speed", "final", "effect", "pose", "transitions"});
      State& s = c->states_[i];
      s.length = number(v, "length", p, 1.0f);
      if (!(s.length > 0.0f)) failAt(join(p, "length"), "expected seconds, more than 0");
      s.speed = number(v, "speed", p, 1.0f);
      if (s.speed < 0.0f) failAt(join(p, "speed"), "expected a rate, 0 or more");
      s.final = flag(v, "final", p, false);
      if (v.contains("effect")) {
        const std::string e = text(v["effect"], join(p, "effect"));
        if (!parseEffect(e, s.effect))
          failAt(join(p, "effect"), "expected an effect: none, sparkle, dust, puff, burst, poof or confetti");
      }
      const json& pose = list(v, "pose", p);
      for (std::size_t k = 0; k < pose.size(); ++k) {
        const std::string mp = join(join(p, "pose"), k);
        const json& m = pose[k];
        if (!m.is_object()) failAt(mp, "expected a motion {\"part\": name, \"rotate\": axis, ...}");
        onlyKeys(m, mp, {"part", "rotate", "move", "scale", "wave", "amplitude", "frequency", "phase", "offset",
                         "scaleBy", "keys", "loop"});
        Motion mo;
        const std::string part = text(need(m, "part", mp), join(mp, "part"));
        mo.part = -1;
        for (std::size_t q = 0; q < c->parts_.size(); ++q)
          if (c->parts_[q] == part) mo.part = static_cast<int>(q);
        if (mo.part < 0) {
          mo.part = static_cast<int>(c->parts_.size());
          c->parts_.push_back(part);
        }
        const int channels = static_cast<int>(m.contains("rotate")) + static_cast<int>(m.contains("move")) +
                             static_cast<int>(m.contains("scale"));
        if (channels != 1) failAt(mp, "expected exactly one of \"rotate\", \"move\", \"scale\"");
        if (m.contains("rotate")) {
          mo.channel = Channel::kRotate;
          mo.axis = axisOf(m["rotate"], join(mp, "rotate"));
        } else if (m.contains("move")) {
          mo.channel = Channel::kMove;
          mo.axis = axisOf(m["move"], join(mp, "move"));
        } else {
          mo.channel = Channel::kScale;
          mo.axis = axisOf(m["scale"], join(mp, "scale"));
        }
        const json& w = need(m, "wave", mp);
        const std::string wave = w.is_string() ? w.get<std::string>() : "";
        if (wave == "sine") mo.wave = Wave::kSine;
        else if (wave == "bounce") mo.wave = Wave::kBounce;
        else if (wave == "ramp") mo.wave = Wave::kRamp;
        else if (wave == "arc") mo.wave = Wave::kArc;
        else if (wave == "hold") mo.wave = Wave::kHold;
        else if (wave == "keys") mo.wave = Wave::kKeys;
        else failAt(join(mp, "wave"), "expected \"sine\", \"bounce\", \"ramp\", \"arc\", \"hold\" or \"keys\"");
        if (mo.wave == Wave::kKeys) {
          for (const char* k : {"amplitude", "frequency"})
            if (m.contains(k)) failAt(join(mp, k), "keys carry their own values and times");
          const std::string kp = join(mp, "keys");
          const json& keys = need(m, "keys", mp);
          if (!keys.is_array() || keys.empty()) failAt(kp, "expected a list of [seconds, value] pairs");
          for (std::size_t q = 0; q < keys.size(); ++q) {
            const json& k = keys[q];
            const std::string ep = join(kp, q);
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number() ||
                !std::isfinite(k[0].get<double>()) || !std::isfinite(k[1].get<double>()))
              failAt(ep, "expected [seconds, value]");
            const Key key{k[0].get<float>(), k[1].get<float>()};
            if (key.time < 0.0f) failAt(ep, "expected seconds, 0 or more");
            if (!mo.keys.empty() && !(key.time > mo.keys.back().time))
              failAt(ep, "expected a later time than the key before");
            mo.keys.push_back(key);
          }
          mo.loop = flag(m, "loop", mp, false);
          if (mo.loop && (mo.keys.front().time != 0.0f || mo.keys.size() < 2))
            failAt(join(mp, "loop"), "a loop starts with a key at 0 s and has a later one");
        } else {
          for (const char* k : {"keys", "loop"})
            if (m.contains(k)) failAt(join(mp, k), "only with \"wave\": \"keys\"");
        }
        mo.amplitude = number(m, "amplitude", mp, mo.wave == Wave::kKeys ? 1.0f : 0.0f);
        mo.frequency = number(m, "frequency", mp, 1.0f);
        mo.phase = number(m, "phase", mp, 0.0f);
        mo.offset = number(m, "offset", mp, 0.0f);
        mo.scaleBy = -1;
        if (m.contains("scaleBy")) {
          mo.scaleBy = paramIndex(m["scaleBy"], join(mp, "scaleBy"));
          if (c->params_[static_cast<std::size_t>(mo.scaleBy)].type != ParamType::kFloat)
            failAt(join(mp, "scaleBy"), "expected a float parameter");
        }
        s.pose.push_back(mo);
      }
      const json& trs = list(v, "transitions", p);
      if (s.final && !trs.empty()) failAt(join(p, "transitions"), "a final state has no transitions");
      for (std::size_t k = 0; k < trs.size(); ++k)
        s.transitions.push_back(readTransition(trs[k], join(join(p, "transitions"), k)));
    }

    const json& any = list(doc, "anyState", "");
    for (std::size_t k = 0; k < any.size(); ++k) c->anyState_.push_back(readTransition(any[k], join("/anyState", k)));

    if (doc.contains("defaultState")) {
      const std::string d = text(doc["defaultState"], "/defaultState");
      c->default_ = c->stateIndex(d);
      if (c->default_ < 0) failAt("/defaultState", "no state named '" + d + "'");
    }
  } catch (const Failure& f) {
    r.fail(f.path.empty() ? "/" : f.path, f.message);
    r.report(error);
    return nullptr;
  }
  return c;
}

const AnimationController* loadAnimationController(const std::string& assetPath, std::string* error) {
  struct Entry {
    std::unique_ptr<AnimationController> controller;
    std::string error;
  };
  static std::map<std::string, Entry> cache;
  auto it = cache.find(assetPath);
  if (it == cache.end()) {
    Entry e;
    std::string why;
    auto full = resolveAssetPath(assetPath, &why);
    std::string source;
    if (!full) e.error = assetPath + ": " + why;
    else if (!readWholeFile(*full, source)) e.error = assetPath + ": cannot read the file";
    else e.controller = AnimationController::parse(source, assetPath, &e.error);
    it = cache.emplace(assetPath, std::move(e)).first;
  }
  if (!it->second.controller && error) *error = it->second.error;
  return it->second.controller.get();
}

}  // namespace sky
