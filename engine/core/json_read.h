// JSON documents read with limits: a size cap on the file, a nesting cap on
// the text, and parse errors as one line naming the file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "platform/json_depth.h"

namespace sky {

struct JsonLimits {
  std::size_t maxBytes = kMaxAssetFileBytes;
  int maxDepth = kMaxJsonDepth;
};

// Parses `text` (read from `file`, for messages; "" leaves the name out).
// Errors:
// "<file>: nested deeper than 100 levels (at byte 812)" and
// "<file>: not valid JSON: <parser's reason>".
std::optional<nlohmann::json> parseJsonLimited(std::string_view text, const std::string& file, std::string* error,
                                               int maxDepth = kMaxJsonDepth);

// readFileLimited, then parseJsonLimited.
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string* error, JsonLimits limits = {});

}  // namespace sky
