// The input stage: keyboard and gamepads (or the input script's virtual
// input commands) into VirtualInput, and --record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "engine/input/device_input.h"

namespace sky {

class Runtime;
class Settings;
class ScriptPlayer;
struct ScriptCommand;

// Writes what the player did, frame by frame, as an input script that
// replays the same way (see docs/input.md).
class InputRecorder {
 public:
  static std::unique_ptr<InputRecorder> open(const std::string& path, std::string* error);
  // Keeps the script in memory (text()) rather than in a file.
  static std::unique_ptr<InputRecorder> inMemory();
  ~InputRecorder();

  const std::string& text() const { return text_; }
  // Starts over: an empty script whose first input stage is the next one.
  void restart();
  // What is held at the start of a recording (an axis, a button kept down
  // across a scene change) acts at its first input stage.
  void heldNow(const VirtualInput& in);

  // A scene became active: it is in place for the next input stage.
  void sceneActivated(const std::string& name);
  // After the frame's input: what VirtualInput holds now.
  void capture(const VirtualInput& in);
  // Another system's command for this frame ("click Canvas/Play").
  void command(const std::string& text) { line(polls_ + 1, text); }
  // False (and said on the log) when the recording did not reach the file whole.
  bool close();

 private:
  explicit InputRecorder(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
  void line(std::int64_t poll, const std::string& text);
  bool writing() const { return file_ || memory_; }

  std::FILE* file_;
  std::string path_;
  bool memory_ = false;
  std::string text_;
  std::int64_t polls_ = 0;  // input stages seen so far
  std::int64_t lastLine_ = 1;  // the first line's wait counts from the first stage
  int writeErrno_ = 0;  // the first write that failed
  std::vector<std::pair<std::string, float>> axes_;
};

class InputSystem final : public RuntimeSystem {
 public:
  // With a script, devices are not read: the script drives the game.
  InputSystem(Bindings bindings, ScriptPlayer* script, bool openGamepads);
  ~InputSystem() override;

  void setRecorder(std::unique_ptr<InputRecorder> r) { recorder_ = std::move(r); }
  // The recording of this run, or nullptr: the UI and the ads write their
  // own commands (click, drag, touch, ad) into it at the input stage.
  InputRecorder* recorder() const { return recorder_.get(); }

  void pollInput(Runtime& rt) override;
  void afterLateFrame(Runtime& rt) override;
  void sceneActivated(Runtime& rt, Scene& s) override;
  void endRun(Runtime& rt) override;

  DeviceInput& devices() { return devices_; }

 private:
  bool scriptCommand(const ScriptCommand& c);
  void releaseDue();

  DeviceInput devices_;
  bool readDevices_;
  int sdlHandler_ = 0;
  bool ownsPadSubsystem_ = false;
  std::unique_ptr<InputRecorder> recorder_;
  struct Pending {
    bool isKey;
    std::string name;
    std::int64_t frame;  // released at the first input after this frame
  };
  std::vector<Pending> pending_;
};

// Bindings from the settings, script handlers for hold/down/up/tap/key, and
// the recording. nullptr with a reason for bad bindings or an unwritable
// recording file.
std::unique_ptr<RuntimeSystem> makeInputSystem(Runtime& rt, const Settings& settings, ScriptPlayer* script,
                                               const std::string& recordPath, std::string* error);

}  // namespace sky
