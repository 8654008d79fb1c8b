#include "platform/text.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace sky {

std::string numberText(std::int32_t value) { return std::to_string(value); }

std::string numberText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  std::string s = buf;
  // %g already drops trailing zeros; normalise "-0" and exponent forms.
  if (s == "-0") s = "0";
  return s;
}

std::string timeText(float seconds) {
  const double t = std::trunc(static_cast<double>(seconds));
  if (t >= 2147483647.0) return numberText(std::int32_t{2147483647});
  if (t <= -2147483648.0) return numberText(std::int32_t{-2147483647 - 1});
  if (std::isnan(t)) return "0";
  return numberText(static_cast<std::int32_t>(t));
}

}  // namespace sky
