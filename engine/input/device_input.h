// Keyboard and gamepads: SDL events in, virtual axes, buttons and raw keys
// out. Events are queued when the window pumps them and applied at the
// input stage, so that "went down this frame" edges survive the start of
// the frame.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/bindings.h"
#include "engine/core/virtual_input.h"

union SDL_Event;
struct _SDL_GameController;

namespace sky {

class DeviceInput {
 public:
  explicit DeviceInput(Bindings bindings);
  ~DeviceInput();
  DeviceInput(const DeviceInput&) = delete;
  DeviceInput& operator=(const DeviceInput&) = delete;

  // Queues what matters of one SDL event (keys, gamepad, touch, hot-plug).
  void handle(const SDL_Event& e);
  // Applies the queued events to the virtual input, in order.
  void apply(VirtualInput& in);
  // Lets go of everything this device layer holds (used when a script takes over).
  void releaseAll(VirtualInput& in);

  const Bindings& bindings() const { return bindings_; }
  // New bindings at once: what they no longer hold is let go.
  void setBindings(Bindings b, VirtualInput& in);
  // A gamepad button that went down at this frame's input stage ("" none).
  const std::string& padPressed() const { return padPressed_; }
  int padsConnected() const { return static_cast<int>(openPads_.size()); }

  static constexpr int kPadButtons = 21;  // SDL_CONTROLLER_BUTTON_MAX in SDL 2.26
  static constexpr int kPadAxes = 6;  // SDL_CONTROLLER_AXIS_MAX

 private:
  enum class Kind { KeyDown, KeyUp, PadDown, PadUp, PadAxis, PadGone };
  struct Event {
    Kind kind;
    std::string key;  // key events: the SDL key name
    int pad = 0;  // gamepad instance id
    int control = 0;  // button or axis
    float value = 0.0f;
  };
  struct Pad {
    std::array<bool, kPadButtons> buttons{};
    std::array<float, kPadAxes> axes{};
  };

  void applyOne(const Event& ev, VirtualInput& in);
  void refresh(VirtualInput& in);
  float stick(float raw) const;

  Bindings bindings_;
  std::vector<Event> queue_;
  std::set<std::string> heldKeys_;
  std::map<int, Pad> pads_;
  std::map<int, _SDL_GameController*> openPads_;
  // What this layer last wrote, so it only writes changes.
  std::vector<float> axisOut_;
  std::vector<bool> buttonOut_;
  std::set<std::string> rawOut_;
  std::string padPressed_;
};

}  // namespace sky
