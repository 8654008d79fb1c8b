// A run's settings: the shipped defaults (assets/settings/default.json),
// then the player's file over them, section by section. Inside a section the
// player's fields replace the defaults' (objects merge, other values
// replace). The player's file is $XDG_CONFIG_HOME/skyhop/settings.json
// unless --settings names another one for the run.
//
// A broken player file never stops the game: each problem is a warning
// naming the file and the field, and the section it is in keeps its
// defaults. A file given with --settings is held to the same checks but
// errors end the run, as for any file named on the command line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/loop/settings.h"

namespace sky {

struct SettingsSources {
  std::string defaults;  // the shipped defaults; empty when there are none
  std::string user;  // the player's file; empty for none
  bool explicitUser = false;  // named by --settings: problems are errors
};

// The sections a settings file may have.
inline constexpr const char* kSettingsSections[] = {"window", "ads", "bindings", "audio", "player", "online"};

// The defaults' problems are always errors. Warnings go to *warnings.
std::optional<Settings> loadRunSettings(const SettingsSources& sources, std::vector<std::string>* warnings,
                                        std::string* error);

// `over`'s fields over `base`'s; objects merge, everything else replaces.
nlohmann::json mergeSettingsSection(const nlohmann::json& base, const nlohmann::json& over);

// One section's checks, by the subsystem that reads it.
bool checkSettingsSection(const std::string& name, const Settings& settings, std::string* error);

// Sets `fields` in the file's section `name`, keeping everything else the
// file holds; writes a new file beside it and renames it over, so a crash
// leaves the old file or the new one. A file that is not a JSON object is
// kept as "<file>.broken" first. Fields of the section that fail its checks
// are removed (each noted in *warnings), so the saved values take effect.
bool saveSettingsFields(const std::string& file, const std::string& name, const nlohmann::json& fields,
                        std::vector<std::string>* warnings, std::string* error);
// Told after every settings file saveSettingsFields wrote (a browser page
// pushes its files to lasting storage then); empty for none.
void setSettingsWrittenListener(std::function<void()> listener);

// The player's settings file in the configuration folder, or "" when there is none.
std::string defaultUserSettingsPath();

}  // namespace sky
