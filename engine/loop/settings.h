// The settings file (--settings): one JSON object with a section per
// subsystem, for example {"window": {...}, "ads": {...}, "bindings": {...}}.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sky {

// A settings file is a few hundred bytes; anything near this is not one.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

class Settings {
 public:
  // Reads a sections document: one JSON object within the settings file's
  // limits (its sections are not checked); nullopt with "<file>: <reason>".
  static std::optional<nlohmann::json> readDocument(const std::string& path, std::string* error);
  // Reads and parses the file, every section an object; nullopt with
  // "<file>: <reason>" in *error.
  static std::optional<Settings> load(const std::string& path, std::string* error);
  static Settings empty() { return Settings(); }
  // Settings made from an already-read document (an object of objects).
  static Settings fromDocument(std::string file, nlohmann::json doc);

  const nlohmann::json& document() const { return doc_; }

  const std::string& file() const { return file_; }
  // The section, or an empty object when the file has none.
  const nlohmann::json& section(const std::string& name) const;
  // Sections other than these are reported as "<file>: /<name>: unknown section".
  bool checkSections(std::initializer_list<const char*> known, std::string* error) const;

 private:
  std::string file_ = "(built-in settings)";
  nlohmann::json doc_ = nlohmann::json::object();
};

}  // namespace sky
