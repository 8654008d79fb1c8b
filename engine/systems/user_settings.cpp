/*
 * Loads a run's settings from the defaults and the player's file, and writes single fields back
 * into that file. Both directions work section by section and share checkSettingsSection, which
 * asks the subsystem owning a section to parse it. Loading lays the player's values over the
 * defaults before checking; saving changes one section and keeps the rest of the document. A saved
 * file is swapped in whole, and then the listener is told.
 */
#include "engine/systems/user_settings.h"

#include <filesystem>
#include <fstream>

#include "engine/ads/ads_config.h"
#include "engine/audio/audio_system.h"
#include "engine/core/json_read.h"
#include "engine/input/bindings.h"
#include "engine/net/online_service.h"
#include "engine/scene/assets.h"
#include "engine/store/store_path.h"
#include "engine/systems/player_options_service.h"
#include "engine/window/window_system.h"

namespace sky {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A name in kSettingsSections also needs a branch in checkSettingsSection, or its section passes
// here and is refused there.
bool knownSection(const std::string& name) {
  for (const char* k : kSettingsSections)
    if (name == k) return true;
  return false;
}

}  // namespace

json mergeSettingsSection(const json& base, const json& over) {
  // Only objects are merged; a number, an array or a null in over replaces the base value whole.
  // So {"a": {"x": 1, "y": 2}} with {"a": {"y": 3}} over it gives {"a": {"x": 1, "y": 3}}.
  if (!base.is_object() || !over.is_object()) return over;
  json out = base;
  for (auto it = over.begin(); it != over.end(); ++it) {
    auto b = out.find(it.key());
    out[it.key()] = b == out.end() ? it.value() : mergeSettingsSection(*b, it.value());
  }
  return out;
}

bool checkSettingsSection(const std::string& name, const Settings& s, std::string* error) {
  if (name == "window") {
    // The parsed result is thrown away here and below; only the verdict and the reason count.
    WindowOptions w;
    return readWindowOptions(s, w, error);
  }
  if (name == "bindings") return Bindings::fromSettings(s, error).has_value();
  if (name == "audio") return checkAudioSettings(s, error);
  if (name == "player") {
    PlayerOptions o;
    return readPlayerOptions(s, o, error);
  }
  if (name == "online") {
    OnlineSettings o;
    return readOnlineSettings(s, o, error);
  }
  if (name == "ads") {
    AdsConfig c;
    return parseAdsConfig(s.section("ads"), s.file(), &c, error);
  }
  if (error) *error = s.file() + ": /" + name + ": unknown section";
  return false;
}

std::optional<Settings> loadRunSettings(const SettingsSources& src, std::vector<std::string>* warnings,
                                        std::string* error) {
  auto warn = [&](std::string w) {
    if (warnings) warnings->push_back(std::move(w));
  };
  json doc = json::object();
  std::string file = "(built-in settings)";
  if (!src.defaults.empty()) {
    auto defaults = Settings::load(src.defaults, error);
    if (!defaults) return std::nullopt;
    // Errors in the defaults always stop the load, whereas errors in the player's file do so only
    // if explicitUser is set.
    for (auto it = defaults->document().begin(); it != defaults->document().end(); ++it)
      if (!checkSettingsSection(it.key(), *defaults, error)) return std::nullopt;
    doc = defaults->document();
    file = src.defaults;
  }
  if (src.user.empty()) return Settings::fromDocument(file, std::move(doc));

  std::error_code ec;
  // A missing file is normal unless explicitUser is set; then it goes on to readDocument and its
  // failure is reported.
  if (!src.explicitUser && !fs::exists(src.user, ec)) return Settings::fromDocument(file, std::move(doc));
  std::string why;
  auto user = Settings::readDocument(src.user, &why);
  if (!user) {
    if (src.explicitUser) {
      if (error) *error = why;
      return std::nullopt;
    }
    warn(why + "; using the default settings");
    return Settings::fromDocument(file, std::move(doc));
  }
  for (auto it = user->begin(); it != user->end(); ++it) {
    const std::string& name = it.key();
    if (!knownSection(name) || !it.value().is_object()) {
      why = src.user + ": /" + name + (knownSection(name) ? ": expected an object" : ": unknown section");
      if (src.explicitUser) {
        if (error) *error = why;
        return std::nullopt;
      }
      warn(why + (knownSection(name) ? "; using the default " + name + " settings" : " (ignored)"));
      // Skipping leaves doc[name] as the defaults had it, so one bad section does not cost the
      // player the others.
      continue;
    }
    const json base = doc.contains(name) ? doc[name] : json::object();
    json merged = mergeSettingsSection(base, it.value());
    // The merged section is checked, not just the player's part, and under the player's file name
    // so that the reason points to that file.
    if (!checkSettingsSection(name, Settings::fromDocument(src.user, json{{name, merged}}), &why)) {
      if (src.explicitUser) {
        if (error) *error = why;
        return std::nullopt;
      }
      warn(why + "; using the default " + name + " settings");
      continue;
    }
    doc[name] = std::move(merged);
  }
  return Settings::fromDocument(src.user, std::move(doc));
}

namespace {
std::function<void()>& settingsWritten() {
  static std::function<void()> listener;
  return listener;
}
}  // namespace

// Sets the given fields in one section of the file. A field is replaced whole, not merged, and
// fields not given stay unless the section fails its check.
bool saveSettingsFields(const std::string& file, const std::string& name, const json& fields,
                        std::vector<std::string>* warnings, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ": " + why;
    return false;
  };
  std::error_code ec;
  json doc = json::object();
  if (fs::exists(file, ec)) {
    std::string why;
    if (auto d = Settings::readDocument(file, &why)) {
      doc = std::move(*d);
    } else {
      // Keep what the player wrote; a fresh file takes its place.
      fs::rename(file, file + ".broken", ec);
      if (ec) return fail("cannot keep the unreadable file aside: " + ec.message());
    }
  }
  // Makes the section if it is missing. The reference points into doc, so the edits below are what
  // gets written.
  json& section = doc[name];
  if (!section.is_object()) section = json::object();
  for (auto it = fields.begin(); it != fields.end(); ++it) section[it.key()] = it.value();
  // A field that spoils the section would also void the values saved now:
  // it goes, with a note naming it.
  std::string why;
  if (!checkSettingsSection(name, Settings::fromDocument(file, json{{name, section}}), &why)) {
    for (auto it = section.begin(); it != section.end();) {
      // Each older field is checked alone, and those just saved are never dropped. With "player":
      // {"foo": 1} in the file, "foo" fails as an unknown key and is removed.
      if (!fields.contains(it.key()) &&
          !checkSettingsSection(name, Settings::fromDocument(file, json{{name, {{it.key(), it.value()}}}}), &why)) {
        if (warnings) warnings->push_back(why + " (removed)");
        // erase gives the next element, so the loop steps forward itself only when it keeps one.
        it = section.erase(it);
      } else {
        ++it;
      }
    }
  }

  const fs::path path(file);
  // A bare file name has no parent, and there is no folder to make.
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot make the folder: " + ec.message());
  }
  // Written beside the target and renamed over it, so a failed write leaves the old file whole.
  const std::string temp = file + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    // Pushes buffered text out before the test, so that a full disk shows up here. The block then
    // closes the stream before the rename.
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return fail("cannot write the file");
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail("cannot replace the file");
  }
  // Told only after the new file is in place; an empty listener is skipped.
  if (settingsWritten()) settingsWritten()();
  return true;
}

// There is one listener: a new one replaces the old, and an empty function turns the call off.
void setSettingsWrittenListener(std::function<void()> listener) { settingsWritten() = std::move(listener); }

std::string defaultUserSettingsPath() {
  const std::string dir = engine::defaultConfigDir();
  // Empty when there is no configuration folder, which loadRunSettings takes as no player file.
  return dir.empty() ? std::string() : dir + "/settings.json";
}

}  // namespace sky
