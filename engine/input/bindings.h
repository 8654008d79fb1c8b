// Which keys and gamepad controls feed the virtual axes, buttons and raw
// keys. Built-in defaults; the settings file's "bindings" section replaces
// the entries it names (see docs/input.md).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky {

class Settings;

struct AxisBinding {
  std::vector<std::string> negative;  // key names, as SDL names them
  std::vector<std::string> positive;
  int padAxis = -1;  // SDL_GameControllerAxis, -1 = none
  std::vector<int> padNegative;  // SDL_GameControllerButton
  std::vector<int> padPositive;
};

struct ButtonBinding {
  std::vector<std::string> keys;
  std::vector<int> pad;
};

struct Bindings {
  std::vector<std::pair<std::string, AxisBinding>> axes;
  std::vector<std::pair<std::string, ButtonBinding>> buttons;
  // Gamepad buttons that act as raw keys (start -> "Escape").
  std::vector<std::pair<int, std::string>> padKeys;
  // Stick deflection below this reads as 0; above it is rescaled to 0..1.
  float deadZone = 0.25f;

  static Bindings defaults();
  // The axes and buttons as a settings file's "bindings" section holds them.
  nlohmann::json toJson() const;
  // Defaults overlaid with the settings' "bindings" section; nullopt with
  // "<file>: /bindings/...: <reason>" in *error.
  static std::optional<Bindings> fromSettings(const Settings& settings, std::string* error);
};

// The canonical SDL name of a key name ("space" -> "Space"), or "" if SDL
// knows no such key.
std::string canonicalKeyName(const std::string& name);

}  // namespace sky
