/*
 * Parses JSON in two passes: a scan counts brackets open outside strings, then the parser runs
 * only if that count stayed within the depth limit. Failures come back as nullopt with one line in
 * *error, which may be null, and the parser's own exceptions are caught here.
 */
#include "engine/core/json_read.h"

namespace sky {

// A depth equal to the limit passes. With maxDepth 2, "[[[" returns 2, the offset of the third
// bracket.
std::optional<std::size_t> jsonNestsDeeperAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so an escaped quote does not end the string and expose
      // its brackets to the count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > maxDepth) return i;
        break;
      case ']':
      case '}':
        // Unbalanced closers are the parser's to report.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<nlohmann::json> parseJsonLimited(std::string_view text, const std::string& file, std::string* error,
                                               int maxDepth) {
  const std::string prefix = file.empty() ? "" : file + ": ";
  if (auto at = jsonNestsDeeperAt(text, maxDepth)) {
    if (error)
      *error =
          prefix + "nested deeper than " + std::to_string(maxDepth) + " levels (at byte " + std::to_string(*at) + ")";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers out of range
    if (error) *error = prefix + "not valid JSON: " + e.what();
    return std::nullopt;
  }
}

std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string* error, JsonLimits limits) {
  std::string text, why;
  if (!readFileLimited(path, text, limits.maxBytes, &why)) {
    if (error) *error = cannotReadFile(path, why);
    return std::nullopt;
  }
  return parseJsonLimited(text, path, error, limits.maxDepth);
}

}  // namespace sky
