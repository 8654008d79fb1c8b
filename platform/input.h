// Game input: virtual axes and buttons fed by the keyboard, a gamepad,
// on-screen touch controls or an input script, and raw key tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/math.h"

namespace sky {

namespace input {
inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kFire = "Fire";
inline constexpr std::string_view kPause = "Pause";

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

// What a player can remap in the settings panel.
enum class Action : unsigned char { kRunLeft, kRunRight, kJump, kFire, kPause };
inline constexpr Action kActions[] = {Action::kRunLeft, Action::kRunRight, Action::kJump, Action::kFire,
                                      Action::kPause};

// The keyboard key and the gamepad button an action answers to (its first
// ones; "" for none), as SDL names them ("Space", "a", "dpleft").
struct ActionBinding {
  std::string key;
  std::string padButton;
  bool operator==(const ActionBinding&) const = default;
};

class Controls {
 public:
  virtual ~Controls() = default;
  virtual ActionBinding binding(Action a) const = 0;
  // The action answers to this key (or pad button) alone from now on; saved
  // in the player's settings file. False for a name that is no key or button.
  virtual bool bindKey(Action a, const std::string& key) = 0;
  virtual bool bindPadButton(Action a, const std::string& button) = 0;
  virtual void resetToDefaults() = 0;
  // A button action (jump, fire, pause) went down in this frame: its virtual
  // button, or any raw key bound to it (an input script's "key F").
  virtual bool actionDown(Action a) const = 0;
  // For "press to bind": a key or gamepad button that went down in this frame.
  virtual std::string keyPressed() const = 0;
  virtual std::string padButtonPressed() const = 0;
};

Controls& controls();
}  // namespace input

// What the drag hooks receive. Positions are in UI reference units of the
// canvas under the pointer (1280 x 720 reference, origin bottom-left).
struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0.0f};
  Vec2 delta{0.0f};  // since the previous event of this drag
  Vec2 pressPosition{0.0f};
};

}  // namespace sky
