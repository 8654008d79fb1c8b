/*
 * Turns SDL events into virtual axes, buttons and raw keys in two steps. handle() copies keyboard
 * and gamepad input into a queue, and apply() later plays that queue back one event at a time into
 * the held keys and per-pad state. After an event, refresh() works out the outputs from that state
 * and writes those that differ from what was last written. setBindings() and releaseAll() change
 * the bindings or the held state and then go through the same refresh(). Opening and closing
 * controllers happens directly in handle(), apart from the queue.
 */
#include "engine/input/device_input.h"

#include <SDL.h>

#include <cmath>

#include "platform/log.h"

namespace sky {

// Pad state sits in arrays of these sizes, indexed by SDL's own numbers. An SDL with more controls
// stops the build here instead of having the extra ones dropped by the range checks in handle().
static_assert(SDL_CONTROLLER_BUTTON_MAX <= DeviceInput::kPadButtons);
static_assert(SDL_CONTROLLER_AXIS_MAX <= DeviceInput::kPadAxes);

// bindings_ is initialised first, so the sizes must come from the member and not from the
// moved-from parameter. axisOut_ and buttonOut_ run parallel to the binding lists by index.
DeviceInput::DeviceInput(Bindings bindings)
    : bindings_(std::move(bindings)),
      axisOut_(bindings_.axes.size(), 0.0f),
      buttonOut_(bindings_.buttons.size(), false) {}

DeviceInput::~DeviceInput() {
  for (auto& [id, gc] : openPads_) SDL_GameControllerClose(gc);
}

void DeviceInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat sends more key-downs for a key that is already held, and they carry no new
      // edge.
      if (e.key.repeat) return;
      const char* name = SDL_GetKeyName(e.key.keysym.sym);
      // Bindings match keys by name, so a key without one could not be matched or released.
      if (!name || !*name) return;
      queue_.push_back({e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, name});
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // The number becomes an array index in applyOne(), so it is checked before it is queued.
      if (e.cbutton.button >= kPadButtons) return;
      queue_.push_back(
          {e.type == SDL_CONTROLLERBUTTONDOWN ? Kind::PadDown : Kind::PadUp, {}, e.cbutton.which, e.cbutton.button});
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis >= kPadAxes) return;
      // SDL axis values run from -32768 to 32767. Dividing by 32767 puts the lowest one just past
      // -1, and the clamp brings it back.
      queue_.push_back({Kind::PadAxis,
                        {},
                        e.caxis.which,
                        e.caxis.axis,
                        std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f)});
      return;
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; later events carry the instance id.
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
      SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
      if (!gc) {
        logWarning(std::string("input: cannot open gamepad: ") + SDL_GetError());
        return;
      }
      // Later events name the pad by its instance id, so openPads_ is keyed by that and not by the
      // device index.
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      if (openPads_.count(id)) {
        // Opening an open pad again returns the same handle with its reference count raised, so
        // this gives back just the extra reference.
        SDL_GameControllerClose(gc);  // already open (reported twice at start-up)
        return;
      }
      openPads_[id] = gc;
      const char* n = SDL_GameControllerName(gc);
      logInfo(std::string("input: gamepad connected: ") + (n ? n : "(unnamed)"));
      return;
    }
    case SDL_JOYDEVICEADDED: {
      // A pad SDL cannot map never becomes a controller; say how to fix that.
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || SDL_IsGameController(e.jdevice.which)) return;
      // A GUID prints as 32 hex digits, plus the terminator.
      char guid[33] = {};
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(e.jdevice.which), guid, sizeof guid);
      const char* n = SDL_JoystickNameForIndex(e.jdevice.which);
      logInfo(std::string("input: no gamepad mapping for '") + (n ? n : "(unnamed)") + "' (GUID " + guid +
              "); a line for it in gamepads.txt in the settings folder (skyhop --paths) makes it usable");
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int id = e.cdevice.which;
      if (auto it = openPads_.find(id); it != openPads_.end()) {
        SDL_GameControllerClose(it->second);
        openPads_.erase(it);
        logInfo("input: gamepad disconnected");
      }
      // The handle is closed at once, but the pad's held state goes through the queue, so its
      // earlier events are applied first and its controls are let go at the input stage.
      queue_.push_back({Kind::PadGone, {}, id});
      return;
    }
    case SDL_FINGERDOWN:
      // The UI routes touches; here it only tells on-screen controls to show.
      VirtualInput::instance().noteDevice(VirtualInput::Device::kTouch);
      return;
    default: return;
  }
}

// Rescales from the edge of the dead zone so that the output starts at 0 without a jump. With a
// dead zone of 0.25, a raw 0.25 gives 0, 0.625 gives 0.375 / 0.75 = 0.5, and -1 gives -1.
float DeviceInput::stick(float raw) const {
  const float m = std::fabs(raw);
  if (m <= bindings_.deadZone) return 0.0f;
  const float scaled = std::min(1.0f, (m - bindings_.deadZone) / (1.0f - bindings_.deadZone));
  return raw < 0.0f ? -scaled : scaled;
}

void DeviceInput::apply(VirtualInput& in) {
  // Each event is applied on its own, so a press and release inside one
  // frame still gives both edges.
  padPressed_.clear();
  std::vector<Event> q;
  // Taking the whole queue first leaves anything queued during the loop for the next apply().
  q.swap(queue_);
  for (const Event& ev : q) applyOne(ev, in);
}

void DeviceInput::applyOne(const Event& ev, VirtualInput& in) {
  switch (ev.kind) {
    case Kind::KeyDown:
      heldKeys_.insert(ev.key);
      in.noteDevice(VirtualInput::Device::kKeyboard);
      break;
    case Kind::KeyUp: heldKeys_.erase(ev.key); break;
    case Kind::PadDown:
      // The first event from a pad creates its entry, with all buttons up and axes at 0.
      pads_[ev.pad].buttons[static_cast<std::size_t>(ev.control)] = true;
      if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(ev.control)))
        padPressed_ = n;
      in.noteDevice(VirtualInput::Device::kGamepad);
      break;
    case Kind::PadUp: pads_[ev.pad].buttons[static_cast<std::size_t>(ev.control)] = false; break;
    case Kind::PadAxis: {
      float& a = pads_[ev.pad].axes[static_cast<std::size_t>(ev.control)];
      // Compared before the old value is overwritten: the gamepad is noted when the stick leaves
      // the dead zone, not on each motion while it is out or drifting inside.
      if (stick(ev.value) != 0.0f && stick(a) == 0.0f) in.noteDevice(VirtualInput::Device::kGamepad);
      a = ev.value;
      break;
    }
    case Kind::PadGone: pads_.erase(ev.pad); break;
  }
  refresh(in);
}

// Recomputes the outputs from the held state instead of tracking single changes, so two keys bound
// to one button keep it held until both are up.
void DeviceInput::refresh(VirtualInput& in) {
  auto keyHeld = [this](const std::vector<std::string>& keys) {
    for (const auto& k : keys)
      if (heldKeys_.count(k)) return true;
    return false;
  };
  auto padHeld = [this](const std::vector<int>& buttons) {
    for (const auto& [id, pad] : pads_)
      for (int b : buttons)
        if (pad.buttons[static_cast<std::size_t>(b)]) return true;
    return false;
  };

  for (std::size_t i = 0; i < bindings_.axes.size(); ++i) {
    const auto& [name, ab] = bindings_.axes[i];
    // Opposite keys held together cancel to 0.
    float v = (keyHeld(ab.positive) ? 1.0f : 0.0f) - (keyHeld(ab.negative) ? 1.0f : 0.0f);
    for (const auto& [id, pad] : pads_) {
      float p = 0.0f;
      bool dpad = false;
      for (int b : ab.padPositive) dpad = dpad || pad.buttons[static_cast<std::size_t>(b)];
      if (dpad) p += 1.0f;
      dpad = false;
      for (int b : ab.padNegative) dpad = dpad || pad.buttons[static_cast<std::size_t>(b)];
      if (dpad) p -= 1.0f;
      // The stick counts when the pad's bound buttons give 0, which includes opposite ones held
      // together.
      if (p == 0.0f && ab.padAxis >= 0) p = stick(pad.axes[static_cast<std::size_t>(ab.padAxis)]);
      // The larger deflection wins and a tie keeps the earlier source. Keys at 1 beat a stick at
      // -0.5, and a stick at -0.5 beats idle keys.
      if (std::fabs(p) > std::fabs(v)) v = p;
    }
    if (v != axisOut_[i]) {
      axisOut_[i] = v;
      in.setAxis(name, VirtualInput::kDevice, v);
    }
  }

  for (std::size_t i = 0; i < bindings_.buttons.size(); ++i) {
    const auto& [name, bb] = bindings_.buttons[i];
    const bool held = keyHeld(bb.keys) || padHeld(bb.pad);
    if (held == buttonOut_[i]) continue;
    buttonOut_[i] = held;
    if (held)
      in.press(name, VirtualInput::kDevice);
    else
      in.release(name, VirtualInput::kDevice);
  }

  // A set merges sources: with a pad button bound to "Escape" and the real key both down, letting
  // go of one leaves the raw key held.
  std::set<std::string> raw = heldKeys_;
  for (const auto& [button, key] : bindings_.padKeys)
    if (padHeld({button})) raw.insert(key);
  for (const auto& k : rawOut_)
    if (!raw.count(k)) in.keyRelease(k, VirtualInput::kDevice);
  for (const auto& k : raw)
    if (!rawOut_.count(k)) in.keyPress(k, VirtualInput::kDevice);
  rawOut_ = std::move(raw);
}

void DeviceInput::setBindings(Bindings b, VirtualInput& in) {
  // Let go of what the old bindings hold, then take up the new ones.
  for (std::size_t i = 0; i < bindings_.axes.size(); ++i)
    if (axisOut_[i] != 0.0f) in.setAxis(bindings_.axes[i].first, VirtualInput::kDevice, 0.0f);
  for (std::size_t i = 0; i < bindings_.buttons.size(); ++i)
    if (buttonOut_[i]) in.release(bindings_.buttons[i].first, VirtualInput::kDevice);
  bindings_ = std::move(b);
  // Starting again from 0 makes refresh() press whatever the new bindings hold. rawOut_ is kept,
  // so raw keys change just where the pad keys differ.
  axisOut_.assign(bindings_.axes.size(), 0.0f);
  buttonOut_.assign(bindings_.buttons.size(), false);
  refresh(in);
}

// The queue is cleared too, or waiting presses would take hold at the next apply(). Controllers
// stay open, but a stick still pushed reads 0 until its next motion event.
void DeviceInput::releaseAll(VirtualInput& in) {
  queue_.clear();
  heldKeys_.clear();
  pads_.clear();
  refresh(in);
}

}  // namespace sky
