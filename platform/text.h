// How numbers appear on labels.
#pragma once

#include <cstdint>
#include <string>

namespace sky {

// Plain decimal, leading minus when negative, no grouping.
std::string numberText(std::int32_t value);
// At most seven significant digits, no trailing zeros: 7.5 -> "7.5", 7.0 -> "7".
std::string numberText(float value);
// A time is truncated toward zero first: 59.99 -> "59".
std::string timeText(float seconds);

}  // namespace sky
