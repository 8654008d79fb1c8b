/*
 * Parses a color from a few fixed names or from # followed by six or eight hex digits; other text
 * gives nullopt, never a partly filled color.
 */
#include "platform/color.h"

#include <cstdint>

namespace sky {
namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> parseColor(std::string_view t) {
  if (t == "red") return Color::red();
  if (t == "green") return Color::green();
  if (t == "yellow") return Color::yellow();
  if (t == "white") return Color::white();
  if (t == "black") return Color::black();
  if (t == "clear") return Color::clear();
  if (t.size() != 7 && t.size() != 9) return std::nullopt;
  if (t[0] != '#') return std::nullopt;
  float ch[4] = {1, 1, 1, 1};
  // Each pass reads the two digits after t[i], so #ff8000 gives 255, 128 and 0, stored as 1.0,
  // about 0.5 and 0.0. With six digits ch[3] keeps its preset 1.
  for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
    const int hi = hexDigit(t[i + 1]);
    const int lo = i + 2 < t.size() ? hexDigit(t[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace sky
