/*
 * Lets game code read, change and poll the keys and pad buttons bound to its actions. ControlsBase
 * does the shared work: a change copies the current Bindings, edits the one list that slotsOf
 * points at, and hands the whole copy to change(). Its two subclasses differ in where the copy
 * goes: MemoryControls keeps it, while ControlsService passes it to the input devices and then to
 * the settings file. input::controls() answers with the installed service, or with the run
 * context's MemoryControls when none is installed.
 */
#include "engine/systems/controls_service.h"

#include <SDL.h>

#include <vector>

#include "engine/core/run_context.h"
#include "engine/core/virtual_input.h"
#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/loop/runtime.h"
#include "engine/systems/user_settings.h"
#include "platform/input.h"
#include "platform/log.h"

namespace sky {
namespace {

constexpr const char* kAxis = "Horizontal";

const char* buttonOf(input::Action a) {
  switch (a) {
    case input::Action::kFire: return "Fire";
    case input::Action::kPause: return "Pause";
    default: return "Jump";
  }
}

// The lists an action's key and pad buttons live in.
struct Slots {
  // Both point into the Bindings given to slotsOf, so they are valid only while that object lives
  // and its button and axis lists do not grow.
  std::vector<std::string>* keys = nullptr;
  std::vector<int>* pad = nullptr;
};
Slots slotsOf(Bindings& b, input::Action a) {
  // Running left and right are the two ends of one axis; other actions are buttons found by name.
  // A missing button or axis is added empty, so the returned pointers are never null.
  if (a != input::Action::kRunLeft && a != input::Action::kRunRight) {
    const std::string want = buttonOf(a);
    for (auto& [name, bb] : b.buttons)
      if (name == want) return {&bb.keys, &bb.pad};
    b.buttons.emplace_back(want, ButtonBinding{});
    return {&b.buttons.back().second.keys, &b.buttons.back().second.pad};
  }
  AxisBinding* ab = nullptr;
  for (auto& [name, x] : b.axes)
    if (name == kAxis) ab = &x;
  if (!ab) ab = &b.axes.emplace_back(kAxis, AxisBinding{}).second;
  return a == input::Action::kRunLeft ? Slots{&ab->negative, &ab->padNegative} : Slots{&ab->positive, &ab->padPositive};
}

std::string padName(int b) {
  // SDL answers null for a value that is no button, which must not reach a std::string.
  const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
  return n ? n : "";
}

// The bindings of a run; the input stage's devices follow every change.
class ControlsBase : public input::Controls {
 public:
  // Shows only the first key and the first pad button of an action, even when its lists hold more;
  // an empty list gives "".
  input::ActionBinding binding(input::Action a) const override {
    Bindings b = current();
    const Slots s = slotsOf(b, a);
    return {s.keys->empty() ? "" : s.keys->front(), s.pad->empty() ? "" : padName(s.pad->front())};
  }
  bool bindKey(input::Action a, const std::string& key) override {
    const std::string name = canonicalKeyName(key);
    // An unknown key name stops here, before the bindings are touched.
    if (name.empty()) return false;
    // The new key replaces the action's whole key list: {"A", "B"} bound to "C" becomes {"C"}.
    // Other actions keep their lists, even if they hold the same key.
    Bindings b = current();
    *slotsOf(b, a).keys = {name};
    return change(std::move(b));
  }
  bool bindPadButton(input::Action a, const std::string& button) override {
    const auto v = SDL_GameControllerGetButtonFromString(button.c_str());
    if (v == SDL_CONTROLLER_BUTTON_INVALID) return false;
    Bindings b = current();
    *slotsOf(b, a).pad = {static_cast<int>(v)};
    return change(std::move(b));
  }
  void resetToDefaults() override { change(Bindings::defaults()); }
  bool actionDown(input::Action a) const override {
    const char* name = buttonOf(a);
    if (input::buttonDown(name)) return true;
    // The loop walks a member of the temporary that current() returns. The range-for keeps that
    // temporary alive, which it would not do for a reference returned by a call on it.
    for (const auto& [button, bb] : current().buttons)
      if (button == name)
        for (const auto& k : bb.keys)
          if (input::keyDown(k)) return true;
    return false;
  }
  std::string keyPressed() const override {
    std::string out;
    VirtualInput::instance().forEachKey([&](const VirtualInput::EdgeState& e) {
      // With several keys held, the first one visited wins.
      if (e.down && out.empty()) out = e.name;
    });
    return out;
  }

 protected:
  virtual Bindings current() const = 0;
  virtual bool change(Bindings b) = 0;
};

// Without a run's input stage (unit tests of game code): in memory.
class MemoryControls final : public ControlsBase {
 public:
  std::string padButtonPressed() const override { return ""; }

 private:
  Bindings current() const override { return bindings_; }
  bool change(Bindings b) override {
    bindings_ = std::move(b);
    return true;
  }
  Bindings bindings_ = Bindings::defaults();
};

// Does not own the service: the constructor sets the pointer and the destructor clears it.
input::Controls*& installedControls() {
  static input::Controls* c = nullptr;
  return c;
}

class ControlsService final : public RuntimeSystem, public ControlsBase {
 public:
  ControlsService(Runtime& rt, std::string savePath) : rt_(rt), savePath_(std::move(savePath)) {
    installedControls() = this;
  }
  ~ControlsService() override {
    // If a newer service has installed itself meanwhile, the end of the older one must leave it in
    // place.
    if (installedControls() == this) installedControls() = nullptr;
  }
  std::string padButtonPressed() const override {
    InputSystem* in = rt_.system<InputSystem>();
    return in ? in->devices().padPressed() : "";
  }

 private:
  Bindings current() const override {
    InputSystem* in = rt_.system<InputSystem>();
    return in ? in->devices().bindings() : Bindings::defaults();
  }
  bool change(Bindings b) override {
    // Taken first, because the next line moves b away.
    const nlohmann::json fields = b.toJson();
    if (InputSystem* in = rt_.system<InputSystem>()) in->devices().setBindings(std::move(b), VirtualInput::instance());
    if (savePath_.empty()) return true;
    std::string why;
    std::vector<std::string> notes;
    const bool saved = saveSettingsFields(savePath_, "bindings", fields, &notes, &why);
    for (const auto& n : notes) logWarning("settings: " + n);
    if (!saved) logWarning("settings: " + why);
    // False means only that the file was not written; the input devices already use the new
    // bindings.
    return saved;
  }
  Runtime& rt_;
  std::string savePath_;
};

}  // namespace

input::Controls& input::controls() {
  return installedControls() ? *installedControls() : runContext().service<MemoryControls>();
}

std::unique_ptr<RuntimeSystem> makeControlsService(Runtime& rt, std::string savePath) {
  return std::make_unique<ControlsService>(rt, std::move(savePath));
}

}  // namespace sky
