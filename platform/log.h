#pragma once

#include <string_view>

namespace sky {

// One line of diagnostic text.
void logInfo(std::string_view line);
void logWarning(std::string_view line);
void logError(std::string_view line);

}  // namespace sky
