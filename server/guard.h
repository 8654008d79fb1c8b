// What stands between the API and abuse: rate limits, bounded JSON, and
// player names that are safe to show.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace skyserver {

// Token buckets by key (an address, a player): `rate` a second, up to
// `burst` at once. Thread-safe; idle keys are dropped now and then so the
// map stays small.
class RateLimiter {
 public:
  RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
  bool allow(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  double rate_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::chrono::steady_clock::time_point lastSweep_{};
};

// The deepest nesting of arrays and objects in a JSON text, counted
// without parsing (strings are skipped); stops counting past `limit`.
int jsonDepth(std::string_view text, int limit);

// A name others will see: 3 to 16 characters of valid UTF-8, none of them
// a control character (C0, DEL, C1) or a line or paragraph separator, and
// no space at either end. The reason when it is refused.
// Nor may it contain a word of a small deny list.
std::optional<std::string> nameProblem(std::string_view name);

// Text others will see: `least` to `most` characters of valid UTF-8, no
// control, separator or direction characters, no space at either end. The
// reason, starting with `field`, when it is refused.
std::optional<std::string> textProblem(std::string_view text, const std::string& field, int least, int most);
// The reason when the text holds a word of the deny list (case and common
// digit stand-ins ignored).
std::optional<std::string> deniedWord(std::string_view text, const std::string& field);

}  // namespace skyserver
