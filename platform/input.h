// Game input: virtual axes and buttons fed by the keyboard, a gamepad,
// on-screen touch controls or an input script, and raw key tests.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace sky {

namespace input {
inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kJump = "Jump";

// Axis value in -1..1 (0 for an unknown axis).
float axis(std::string_view name);
// The virtual button went down in this frame / is held / went up in this frame.
bool buttonDown(std::string_view name);
bool button(std::string_view name);
bool buttonUp(std::string_view name);
// A raw key ("F", "Escape", "Space", "A"...) went down in this frame / is held.
bool keyDown(std::string_view key);
bool key(std::string_view key);

// The kind of device the player used last (none before any input).
enum class Device : unsigned char { kNone, kKeyboard, kGamepad, kTouch };
Device lastDevice();
}  // namespace input

// What the drag hooks receive. Positions are in UI reference units of the
// canvas under the pointer (1280 x 720 reference, origin bottom-left).
struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0.0f};
  Vec2 delta{0.0f};       // since the previous event of this drag
  Vec2 pressPosition{0.0f};
};

}  // namespace sky
