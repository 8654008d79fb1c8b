/*
 * Overlays environment variables on a Config that already holds its defaults. The text settings
 * are copied first, then the numeric ones go through number, directly or by way of whole, which
 * checks syntax and range. The first bad number ends the loading with its message, so the Config
 * may be partly updated when loadConfig returns false.
 */
#include "server/config.h"

#include <cstdlib>
#include <string>

namespace skyserver {

namespace {

bool number(const char* name, double lo, double hi, double& out, std::string* error) {
  const char* v = std::getenv(name);
  // Unset and empty both count as success and leave the default in out.
  if (!v || !*v) return true;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  // Text left after the number, as in "20x", is refused; the negated range test also refuses NaN,
  // for which both comparisons are false.
  if (*end || !(d >= lo && d <= hi)) {
    if (error)
      *error = std::string(name) + ": expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", got '" + v + "'";
    return false;
  }
  out = d;
  return true;
}

template <class T>
bool whole(const char* name, double lo, double hi, T& out, std::string* error) {
  // Starts from the current value so that an unset variable writes the same number back.
  double d = static_cast<double>(out);
  if (!number(name, lo, hi, d, error)) return false;
  out = static_cast<T>(d);
  return true;
}

}  // namespace

bool loadConfig(Config& c, std::string* error) {
  if (const char* v = std::getenv("SKYHOP_HOST"); v && *v) c.host = v;
  if (const char* v = std::getenv("SKYHOP_DATABASE"); v && *v) c.database = v;
  if (const char* v = std::getenv("SKYHOP_TRUST_PROXY"); v && *v) c.trustProxy = std::string(v) == "1";
  // An empty value is taken here, unlike above, because Cors reads it as no origin allowed.
  if (const char* v = std::getenv("SKYHOP_ALLOW_ORIGINS")) c.allowOrigins = v;
  return whole("PORT", 0, 65535, c.port, error) && whole("SKYHOP_WORKERS", 0, 256, c.workers, error) &&
         whole("SKYHOP_HTTP_THREADS", 4, 4096, c.httpThreads, error) &&
         whole("SKYHOP_DB_CONNECTIONS", 1, 512, c.dbConnections, error) &&
         whole("SKYHOP_MAX_BODY", 1024, 64 << 20, c.maxBody, error) &&
         whole("SKYHOP_VERIFY_SECONDS", 1, 3600, c.verifySeconds, error) &&
         whole("SKYHOP_VERIFY_MEMORY_MB", 0, 65536, c.verifyMemoryMb, error) &&
         whole("SKYHOP_WAIT_SECONDS", 0, 600, c.waitSeconds, error) &&
         number("SKYHOP_IP_PER_SECOND", 0.01, 1e6, c.ipPerSecond, error) &&
         number("SKYHOP_IP_BURST", 1, 1e7, c.ipBurst, error) &&
         number("SKYHOP_TOKEN_PER_SECOND", 0.01, 1e6, c.tokenPerSecond, error) &&
         number("SKYHOP_TOKEN_BURST", 1, 1e7, c.tokenBurst, error) &&
         number("SKYHOP_SIGNUP_PER_SECOND", 0.001, 1e6, c.signupPerSecond, error) &&
         number("SKYHOP_SIGNUP_BURST", 1, 1e7, c.signupBurst, error);
}

}  // namespace skyserver
