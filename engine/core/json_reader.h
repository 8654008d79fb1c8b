// The one way the engine reads its JSON data files: a walk over a parsed
// document that joins JSON paths, checks keys and types, and keeps the
// first fault as a LoadError ("<file>: /path: reason"). Nothing it does
// throws; a failed check returns false (or null) and the caller stops.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/load_error.h"

namespace sky {

class JsonReader {
 public:
  using json = nlohmann::json;

  explicit JsonReader(std::string file) : file_(std::move(file)) {}

  // Reads and parses `path` within `limits` (size and depth, checked before
  // anything walks the document); null with the reason kept as the fault.
  std::optional<json> readFile(const std::string& path, JsonLimits limits = {});
  // Parses `text` within the depth limit; the same for text already read.
  std::optional<json> parse(std::string_view text, int maxDepth = kMaxJsonDepth);

  // "/a" + "b" gives "/a/b"; "" + "b" gives "/b"; an index is a key too.
  static std::string join(std::string_view path, std::string_view key);
  static std::string join(std::string_view path, std::size_t index) { return join(path, std::to_string(index)); }

  // Keeps the first fault (later ones follow from it) and returns false.
  bool fail(const std::string& path, const std::string& message);
  bool ok() const { return !error_; }
  const std::optional<LoadError>& error() const { return error_; }
  // The fault as one line, "<file>: /path: reason" ("<file>: reason" for
  // the whole file), "" when there is none.
  std::string message() const;
  // Writes the fault's line to *out when there is one and `out` is not
  // null; returns ok().
  bool report(std::string* out) const;
  const std::string& file() const { return file_; }

  // `v` must be an object (a fault of the whole document when `path` is "").
  bool object(const json& v, const std::string& path, std::string_view why = "expected an object");
  // Every key of the object `obj` must be one of `known`: otherwise
  // "unknown key (expected one of: a, b, c)" at the key's path.
  bool onlyKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> known);
  // The member `key` of `obj`, or null after failing with "missing "key"".
  const json* need(const json& obj, const std::string& path, const char* key);
  // The member `key` of `obj`, or null when it is absent (no fault).
  static const json* find(const json& obj, const char* key);

  // Typed reads of the member `key` of `obj`, left unchanged when absent.
  // A value of the wrong type or out of range fails with `why` (a default
  // naming the type) at the member's path.
  bool readBool(const json& obj, const std::string& path, const char* key, bool& out,
                std::string_view why = "expected true or false");
  bool readNumber(const json& obj, const std::string& path, const char* key, double& out, double lo, double hi,
                  std::string_view why);
  bool readFloat(const json& obj, const std::string& path, const char* key, float& out, float lo, float hi,
                 std::string_view why);
  bool readInt(const json& obj, const std::string& path, const char* key, int& out, int lo, int hi,
               std::string_view why);
  bool readText(const json& obj, const std::string& path, const char* key, std::string& out,
                std::string_view why = "expected a text");

 private:
  std::string file_;
  std::optional<LoadError> error_;
};

}  // namespace sky
