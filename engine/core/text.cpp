/*
 * Formats numbers as text, with fixed words for NaN and the infinities and whole seconds for
 * times.
 */
#include "platform/text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace sky {

std::string numberText(std::int32_t value) { return std::to_string(value); }

std::string numberText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Seven significant digits hide float noise: 0.1f gives "0.1", while 10000000 gives "1e+07".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  // %g already drops trailing zeros; "-0" reads as "0".
  if (std::strcmp(buf, "-0") == 0) return std::string(1, '0');
  return std::string(buf);
}

std::string timeText(float seconds) {
  const double t = std::trunc(static_cast<double>(seconds));
  // Casting an out-of-range double to int32 is undefined, so limits come first; NaN fails both
  // comparisons.
  if (t >= 2147483647.0) return numberText(std::int32_t{2147483647});
  if (t <= -2147483648.0) return numberText(std::int32_t{-2147483647 - 1});
  if (std::isnan(t)) return "0";
  return numberText(static_cast<std::int32_t>(t));
}

}  // namespace sky
