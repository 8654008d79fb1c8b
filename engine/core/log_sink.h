// Where log lines go (stderr by default; tests capture them).
#pragma once

#include <functional>
#include <string_view>

#include "platform/log.h"

namespace sky {

enum class LogLevel { Info, Warning, Error };
using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink and returns the previous one (empty = stderr).
LogSink setLogSink(LogSink sink);

}  // namespace sky
