/*
 * Sends each log line to the installed sink or, when that is empty, to stderr with its level in
 * front.
 */
#include "engine/core/log_sink.h"

#include <cstdio>
#include <string>

namespace sky {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
void emit(LogLevel level, std::string_view line) {
  if (sink()) {
    sink()(level, line);
    return;
  }
  const char* prefix = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(stderr, "%s: %.*s\n", prefix, static_cast<int>(line.size()), line.data());
}
}  // namespace

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void logInfo(std::string_view line) { emit(LogLevel::Info, line); }
void logWarning(std::string_view line) { emit(LogLevel::Warning, line); }
void logError(std::string_view line) { emit(LogLevel::Error, line); }

}  // namespace sky
