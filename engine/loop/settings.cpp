/*
 * Reads a JSON file of named sections and answers lookups in it. load() goes through
 * readDocument() for the size, depth and top-level checks, then requires each section to be an
 * object before fromDocument() wraps the result.
 */
#include "engine/loop/settings.h"

#include "engine/core/json_reader.h"

namespace sky {

std::optional<nlohmann::json> Settings::readDocument(const std::string& path, std::string* error) {
  JsonReader r(path);
  auto doc = r.readFile(path, {kMaxSettingsFileBytes, kMaxJsonDepth});
  if (doc && !r.object(*doc, "", "expected a JSON object of sections")) doc.reset();
  r.report(error);
  return doc;
}

std::optional<Settings> Settings::load(const std::string& path, std::string* error) {
  auto doc = readDocument(path, error);
  if (!doc) return std::nullopt;
  JsonReader r(path);
  for (auto it = doc->begin(); it != doc->end(); ++it)
    if (!r.object(it.value(), JsonReader::join("", it.key()))) {
      // The first section that is not an object rejects the whole file: {"window": 5} yields
      // nullopt.
      r.report(error);
      return std::nullopt;
    }
  return fromDocument(path, std::move(*doc));
}

Settings Settings::fromDocument(std::string file, nlohmann::json doc) {
  Settings s;
  s.file_ = std::move(file);
  s.doc_ = std::move(doc);
  return s;
}

const nlohmann::json& Settings::section(const std::string& name) const {
  // Static, so the returned reference outlives the call when the section is absent.
  static const nlohmann::json empty = nlohmann::json::object();
  auto it = doc_.find(name);
  return it == doc_.end() ? empty : *it;
}

bool Settings::checkSections(std::initializer_list<const char*> known, std::string* error) const {
  for (auto it = doc_.begin(); it != doc_.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      // Stops at the first unknown key; a known section that is absent is no error.
      JsonReader r(file_);
      r.fail(JsonReader::join("", it.key()), "unknown section");
      return r.report(error);
    }
  }
  return true;
}

}  // namespace sky
