#include "engine/loop/settings.h"

#include "engine/core/json_read.h"

namespace sky {

std::optional<Settings> Settings::load(const std::string& path, std::string* error) {
  auto doc = readJsonFile(path, error, {kMaxSettingsFileBytes, kMaxJsonDepth});
  if (!doc) return std::nullopt;
  Settings s;
  s.file_ = path;
  s.doc_ = std::move(*doc);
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

Settings Settings::fromDocument(std::string file, nlohmann::json doc) {
  Settings s;
  s.file_ = std::move(file);
  s.doc_ = std::move(doc);
  return s;
}

const nlohmann::json& Settings::section(const std::string& name) const {
  static const nlohmann::json empty = nlohmann::json::object();
  auto it = doc_.find(name);
  return it == doc_.end() ? empty : *it;
}

bool Settings::checkSections(std::initializer_list<const char*> known, std::string* error) const {
  for (auto it = doc_.begin(); it != doc_.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      if (error) *error = file_ + ": /" + it.key() + ": unknown section";
      return false;
    }
  }
  return true;
}

}  // namespace sky
