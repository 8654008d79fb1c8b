/*
 * Plain RGBA value type of four floats, opaque white by default, whose factories store channels as
 * given, without clamping.
 */
#pragma once

#include <optional>
#include <string_view>

namespace sky {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  static constexpr Color rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }
  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // Compares all four floats exactly, alpha included: clear() differs from rgba(1, 1, 1, 0) though
  // both have zero alpha, and a computed channel may miss by rounding.
  bool operator==(const Color&) const = default;
};

// "red", "green", "yellow", "white", "black", "clear" or "#rrggbb[aa]".
std::optional<Color> parseColor(std::string_view text);

}  // namespace sky
