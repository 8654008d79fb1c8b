/*
 * Builds the table that ties keys and gamepad controls to named axes and buttons. fromSettings
 * starts from defaults() and lays the settings' "bindings" section over it, checking each value
 * through BindingsReader; the first fault is reported and ends the read with no result, so a
 * half-read table is not handed out. toJson turns axes and buttons back into names. Keys are held
 * as SDL's own key names and gamepad controls as SDL enum numbers.
 */
#include "engine/input/bindings.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/core/json_reader.h"
#include "engine/loop/settings.h"

namespace sky {

using nlohmann::json;

// Goes from name to keycode and back, so different spellings of one key end up equal: "space"
// becomes "Space". An unknown name gives an empty string, which callers treat as the fault.
std::string canonicalKeyName(const std::string& name) {
  const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  if (k == SDLK_UNKNOWN) return "";
  return SDL_GetKeyName(k);
}

Bindings Bindings::defaults() {
  Bindings b;
  AxisBinding h;
  h.negative = {"Left", "A"};
  h.positive = {"Right", "D"};
  h.padAxis = SDL_CONTROLLER_AXIS_LEFTX;
  h.padNegative = {SDL_CONTROLLER_BUTTON_DPAD_LEFT};
  h.padPositive = {SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
  b.axes.emplace_back("Horizontal", std::move(h));
  // The stick's up and down, for moving between a menu's buttons (down is
  // positive, as the stick reads); the d-pad does that on its own.
  AxisBinding v;
  v.padAxis = SDL_CONTROLLER_AXIS_LEFTY;
  b.axes.emplace_back("Vertical", std::move(v));
  ButtonBinding jump;
  jump.keys = {"Space", "W"};
  jump.pad = {SDL_CONTROLLER_BUTTON_A};
  b.buttons.emplace_back("Jump", std::move(jump));
  b.buttons.emplace_back("Fire", ButtonBinding{{"F"}, {SDL_CONTROLLER_BUTTON_X}});
  b.buttons.emplace_back("Pause", ButtonBinding{{"Escape"}, {SDL_CONTROLLER_BUTTON_START}});
  // Lets the gamepad's start button also act as the Escape key, apart from its place in "Pause".
  b.padKeys.emplace_back(SDL_CONTROLLER_BUTTON_START, "Escape");
  return b;
}

json Bindings::toJson() const {
  auto keys = [](const std::vector<std::string>& k) { return json(k); };
  auto pads = [](const std::vector<int>& b) {
    json out = json::array();
    for (int v : b)
      if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(v)))
        out.push_back(n);
    return out;
  };
  json out = {{"axes", json::object()}, {"buttons", json::object()}};
  for (const auto& [name, a] : axes) {
    // A negative padAxis means no stick axis and is written as null, which fromSettings accepts
    // back.
    const char* axis =
        a.padAxis >= 0 ? SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a.padAxis)) : nullptr;
    out["axes"][name] = {{"negative", keys(a.negative)},
                         {"positive", keys(a.positive)},
                         {"padAxis", axis ? json(axis) : json(nullptr)},
                         {"padNegative", pads(a.padNegative)},
                         {"padPositive", pads(a.padPositive)}};
  }
  for (const auto& [name, b] : buttons) out["buttons"][name] = {{"keys", keys(b.keys)}, {"pad", pads(b.pad)}};
  return out;
}

namespace {

// The bindings section's reads on the shared reader; each fault goes to
// *error at once, as the section stops at its first.
struct BindingsReader {
  JsonReader r;
  std::string* error;
  // Callers return this result as their own failure, so it has to be false once a fault is
  // recorded.
  bool fail(const std::string& path, const std::string& why) {
    r.fail(path, why);
    return r.report(error);
  }
  bool onlyKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
    return r.onlyKeys(obj, path, known) || r.report(error);
  }
  // Names appear as single words in input scripts.
  bool nameOk(const std::string& name, const std::string& path) {
    bool ok = !name.empty();
    for (char c : name) ok = ok && c != '#' && c != ' ' && c != '\t';
    return ok || fail(path, "a name must be one word without '#'");
  }
  // Stores the canonical spelling and not the text as written. On a fault, out may hold the
  // entries read so far; fromSettings then drops the whole table.
  bool keyList(const json& v, const std::string& path, std::vector<std::string>& out) {
    if (!v.is_array()) return fail(path, "expected a list of key names");
    out.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
      // The index goes into the path, so the message points at the faulty entry and not just at
      // its list.
      const std::string p = JsonReader::join(path, i);
      if (!v[i].is_string()) return fail(p, "expected a key name");
      const std::string name = canonicalKeyName(v[i].get<std::string>());
      if (name.empty()) return fail(p, "unknown key name '" + v[i].get<std::string>() + "'");
      out.push_back(name);
    }
    return true;
  }
  // Takes SDL's short button names, such as "a" or "dpleft", and leaves out untouched on a fault.
  bool padButton(const json& v, const std::string& path, int& out) {
    if (!v.is_string()) return fail(path, "expected a gamepad button name");
    const auto b = SDL_GameControllerGetButtonFromString(v.get<std::string>().c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID)
      return fail(path, "unknown gamepad button '" + v.get<std::string>() +
                            "' (a, b, x, y, back, start, dpleft, dpright, dpup, dpdown, leftshoulder, ...)");
    out = b;
    return true;
  }
  bool padList(const json& v, const std::string& path, std::vector<int>& out) {
    if (!v.is_array()) return fail(path, "expected a list of gamepad button names");
    out.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
      int b = 0;
      if (!padButton(v[i], JsonReader::join(path, i), b)) return false;
      out.push_back(b);
    }
    return true;
  }
};

}  // namespace

std::optional<Bindings> Bindings::fromSettings(const Settings& settings, std::string* error) {
  // What the section does not mention keeps its default.
  Bindings b = defaults();
  const json& sec = settings.section("bindings");
  BindingsReader r{JsonReader(settings.file()), error};
  // Unknown keys are refused before any value is read, so a misspelt setting is reported instead
  // of silently having no effect.
  if (!r.onlyKeys(sec, "/bindings", {"axes", "buttons", "padKeys", "deadZone"})) return std::nullopt;

  if (auto it = sec.find("deadZone"); it != sec.end()) {
    // The type test comes first, because get<double>() throws on a value that is not a number. 0
    // is accepted, 1 is not.
    if (!it->is_number() || !(it->get<double>() >= 0.0 && it->get<double>() < 1.0)) {
      r.fail("/bindings/deadZone", "expected a number from 0 to below 1");
      return std::nullopt;
    }
    b.deadZone = it->get<float>();
  }

  if (auto it = sec.find("axes"); it != sec.end()) {
    if (!it->is_object()) {
      r.fail("/bindings/axes", "expected an object of axis names");
      return std::nullopt;
    }
    for (auto a = it->begin(); a != it->end(); ++a) {
      const std::string path = "/bindings/axes/" + a.key();
      // Checked before the value, since the name itself becomes the axis name.
      if (!r.nameOk(a.key(), path)) return std::nullopt;
      const json& v = a.value();
      if (!v.is_object()) {
        r.fail(path, "expected {\"negative\": [...], \"positive\": [...], \"padAxis\": ..., ...}");
        return std::nullopt;
      }
      if (!r.onlyKeys(v, path, {"negative", "positive", "padAxis", "padNegative", "padPositive"})) return std::nullopt;
      // Starts empty and not from the default of the same name: a "Horizontal" entry with just
      // "negative" loses the default "D" and "Right" keys and the d-pad buttons.
      AxisBinding ab;
      if (v.contains("negative") && !r.keyList(v["negative"], path + "/negative", ab.negative)) return std::nullopt;
      if (v.contains("positive") && !r.keyList(v["positive"], path + "/positive", ab.positive)) return std::nullopt;
      if (v.contains("padNegative") && !r.padList(v["padNegative"], path + "/padNegative", ab.padNegative))
        return std::nullopt;
      if (v.contains("padPositive") && !r.padList(v["padPositive"], path + "/padPositive", ab.padPositive))
        return std::nullopt;
      // Null is allowed and, like a missing key, leaves padAxis at the value a new AxisBinding
      // has.
      if (v.contains("padAxis") && !v["padAxis"].is_null()) {
        const json& pa = v["padAxis"];
        // A value that is not a string is turned into the invalid axis, so both kinds of mistake
        // share one message.
        const auto ax = pa.is_string() ? SDL_GameControllerGetAxisFromString(pa.get<std::string>().c_str())
                                       : SDL_CONTROLLER_AXIS_INVALID;
        if (ax == SDL_CONTROLLER_AXIS_INVALID) {
          r.fail(path + "/padAxis", "expected a gamepad axis name (leftx, lefty, rightx, righty) or null");
          return std::nullopt;
        }
        ab.padAxis = ax;
      }
      // A known name is overwritten in its place, so the order of the table holds and no name
      // appears twice; a new name goes to the end.
      bool replaced = false;
      for (auto& [name, old] : b.axes)
        if (name == a.key()) {
          old = ab;
          replaced = true;
        }
      if (!replaced) b.axes.emplace_back(a.key(), std::move(ab));
    }
  }

  if (auto it = sec.find("buttons"); it != sec.end()) {
    if (!it->is_object()) {
      r.fail("/bindings/buttons", "expected an object of button names");
      return std::nullopt;
    }
    for (auto a = it->begin(); a != it->end(); ++a) {
      const std::string path = "/bindings/buttons/" + a.key();
      if (!r.nameOk(a.key(), path)) return std::nullopt;
      const json& v = a.value();
      if (!v.is_object()) {
        r.fail(path, "expected {\"keys\": [...], \"pad\": [...]}");
        return std::nullopt;
      }
      if (!r.onlyKeys(v, path, {"keys", "pad"})) return std::nullopt;
      // As with axes, an entry replaces the whole default: "Jump" with just "keys" has no gamepad
      // button left.
      ButtonBinding bb;
      if (v.contains("keys") && !r.keyList(v["keys"], path + "/keys", bb.keys)) return std::nullopt;
      if (v.contains("pad") && !r.padList(v["pad"], path + "/pad", bb.pad)) return std::nullopt;
      bool replaced = false;
      for (auto& [name, old] : b.buttons)
        if (name == a.key()) {
          old = bb;
          replaced = true;
        }
      if (!replaced) b.buttons.emplace_back(a.key(), std::move(bb));
    }
  }

  if (auto it = sec.find("padKeys"); it != sec.end()) {
    if (!it->is_object()) {
      r.fail("/bindings/padKeys", "expected an object of gamepad button -> key name");
      return std::nullopt;
    }
    // Unlike axes and buttons, this table is replaced as a whole: an empty object removes even the
    // default link from start to Escape.
    b.padKeys.clear();
    for (auto a = it->begin(); a != it->end(); ++a) {
      const std::string path = "/bindings/padKeys/" + a.key();
      int button = 0;
      // The button name is the object's key here, so it is wrapped as a JSON string to go through
      // the same check as the lists.
      if (!r.padButton(json(a.key()), path, button)) return std::nullopt;
      if (!a.value().is_string()) {
        r.fail(path, "expected a key name");
        return std::nullopt;
      }
      // Stored in the same canonical form as the keys of axes and buttons, so names compare equal
      // across the tables.
      const std::string name = canonicalKeyName(a.value().get<std::string>());
      if (name.empty()) {
        r.fail(path, "unknown key name '" + a.value().get<std::string>() + "'");
        return std::nullopt;
      }
      b.padKeys.emplace_back(button, name);
    }
  }
  return b;
}

}  // namespace sky
