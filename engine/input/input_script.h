// Input scripts: one command a line, "#" starts a comment, "+N" before a
// command waits N rendered frames after the previous line, "+Ts" waits T
// seconds of real time (as many frames as that takes at the run's rate, so
// a pause does not stall the script).
//
//   scene NAME            wait until scene NAME is active
//   shown PATH            wait until the object at PATH is active in it
//   hold AXIS VALUE       set a virtual axis until changed
//   down BUTTON / up BUTTON
//   tap BUTTON            down this frame, up the next
//   key KEY               a raw key goes down this frame
//   click PATH            press and release the UI button at PATH
//   drag PATH DX DY FRAMES
//   touch PATH down|up    hold or release an on-screen control
//   ad watch|skip|close   act on the full-screen ad that is showing
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sky {

enum class ScriptOp { Scene, Shown, Hold, Down, Up, Tap, Key, Click, Drag, Touch, Ad };

struct ScriptCommand {
  int line = 0;  // 1-based line in the file
  int waitFrames = 0;  // the "+N" prefix
  float waitSeconds = -1.0f;  // the "+Ts" prefix; below 0 when the wait is in frames
  ScriptOp op = ScriptOp::Scene;
  std::string name;  // scene, path, axis, button, key, path or ad action
  std::string word;  // touch: "down" or "up"
  float value = 0.0f;  // hold VALUE
  float dx = 0.0f, dy = 0.0f;
  int frames = 0;  // drag FRAMES
  std::string text;  // the line as written, for messages
};

const char* scriptOpName(ScriptOp op);

// Parses a whole script; nullopt with "<file>:<line>: <reason>" in *error.
std::optional<std::vector<ScriptCommand>> parseInputScript(const std::string& text, const std::string& file,
                                                           std::string* error);

}  // namespace sky
