// The state behind platform/input.h. Sources (devices, touch controls, the
// input script) write it; the game reads it. Edges ("went down this frame")
// are kept per rendered frame: call beginFrame() once at the input stage,
// before any source writes.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class VirtualInput {
 public:
  static VirtualInput& instance();

  void beginFrame();
  void reset();

  // Axes: each source sets its own contribution; the axis reads the one of
  // largest magnitude (a held key and a stick do not add up past 1).
  enum Source { kDevice = 0, kTouch = 1, kScript = 2, kSourceCount = 3 };
  void setAxis(std::string_view name, Source source, float value);
  float axis(std::string_view name) const;

  // Buttons: a press from any source holds the button.
  void press(std::string_view name, Source source);
  void release(std::string_view name, Source source);
  bool button(std::string_view name) const;
  bool buttonDown(std::string_view name) const;
  bool buttonUp(std::string_view name) const;

  // Raw keys by name, as SDL names them ("F", "Escape", "Space", "Left").
  void keyPress(std::string_view key);
  void keyRelease(std::string_view key);
  void keyPress(std::string_view key, Source source);
  void keyRelease(std::string_view key, Source source);
  bool key(std::string_view key) const;
  bool keyDown(std::string_view key) const;

  // The kind of device the player used last, so on-screen controls can hide
  // while a keyboard or gamepad is in use.
  enum class Device { kNone, kKeyboard, kGamepad, kTouch };
  void noteDevice(Device d) { lastDevice_ = d; }
  Device lastDevice() const { return lastDevice_; }

  // This frame's state as the sources left it, whether or not reads are
  // blocked (recording wants what the player did, not what the game saw).
  struct EdgeState {
    const std::string& name;
    bool held;
    bool down;
    bool up;
  };
  void forEachAxis(const std::function<void(const std::string& name, float value)>& fn) const;
  void forEachButton(const std::function<void(const EdgeState&)>& fn) const;
  void forEachKey(const std::function<void(const EdgeState&)>& fn) const;

  // Blocks every read (a full-screen ad takes all input).
  void setBlocked(bool blocked) { blocked_ = blocked; }
  bool blocked() const { return blocked_; }

 private:
  struct Axis {
    std::string name;
    std::array<float, kSourceCount> value{};
  };
  struct Button {
    std::string name;
    std::array<bool, kSourceCount> held{};
    bool wasHeld = false;  // at the start of this frame
    bool downEdge = false;
    bool upEdge = false;
  };
  Axis* findAxis(std::string_view name, bool create);
  const Axis* findAxis(std::string_view name) const;
  Button* findButton(std::vector<Button>& list, std::string_view name, bool create);
  static const Button* findButton(const std::vector<Button>& list, std::string_view name);
  void pressIn(std::vector<Button>& list, std::string_view name, Source source);
  void releaseIn(std::vector<Button>& list, std::string_view name, Source source);

  std::vector<Axis> axes_;
  std::vector<Button> buttons_;
  std::vector<Button> keys_;
  bool blocked_ = false;
  Device lastDevice_ = Device::kNone;
};

}  // namespace sky
