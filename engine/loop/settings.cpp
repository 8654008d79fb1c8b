/*
 * Reads the settings document and hands out its sections; load lets a file through only if the
 * root and each top-level value are JSON objects, so a section taken from a loaded file is an
 * object.
 */
#include "engine/loop/settings.h"

#include "engine/scene/assets.h"

namespace sky {

std::optional<Settings> Settings::load(const std::string& path, std::string* error) {
  std::string text;
  if (!readWholeFile(path, text)) {
    if (error) *error = path + ": cannot read the file";
    return std::nullopt;
  }
  Settings s;
  s.file_ = path;
  try {
    s.doc_ = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers out of range
    if (error) *error = path + ": not valid JSON: " + e.what();
    return std::nullopt;
  }
  if (!s.doc_.is_object()) {
    if (error) *error = path + ": expected a JSON object of sections";
    return std::nullopt;
  }
  for (auto it = s.doc_.begin(); it != s.doc_.end(); ++it)
    if (!it.value().is_object()) {
      if (error) *error = path + ": /" + it.key() + ": expected an object";
      return std::nullopt;
    }
  return s;
}

// Nothing is checked here, unlike in load: the caller must pass an object whose values are
// objects.
Settings Settings::fromDocument(std::string file, nlohmann::json doc) {
  Settings s;
  s.file_ = std::move(file);
  s.doc_ = std::move(doc);
  return s;
}

const nlohmann::json& Settings::section(const std::string& name) const {
  // Static, so the reference returned for an absent section stays valid after the call.
  static const nlohmann::json empty = nlohmann::json::object();
  auto it = doc_.find(name);
  return it == doc_.end() ? empty : *it;
}

bool Settings::checkSections(std::initializer_list<const char*> known, std::string* error) const {
  for (auto it = doc_.begin(); it != doc_.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      // Stops at the first unknown name, so one call reports at most one section.
      if (error) *error = file_ + ": /" + it.key() + ": unknown section";
      return false;
    }
  }
  return true;
}

}  // namespace sky
