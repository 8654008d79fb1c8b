/*
 * Runs the input stage and can record what it produced as a script that replays it. Without a
 * script player, SDL events go to the device layer and are applied in pollInput(); with one,
 * devices are not read and the player's commands write to the same VirtualInput. Script taps and
 * keys wait in pending_ until a later frame lets them go. After the late frame the recorder, if
 * there is one, turns that frame's state and edges into script lines, and endRun() closes the
 * recording so that a failed write affects the run.
 */
#include "engine/input/input_system.h"

#include <SDL.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "engine/loop/runtime.h"
#include "engine/loop/sdl_events.h"
#include "engine/loop/settings.h"
#include "engine/core/scene.h"
#include "engine/input/script_player.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace sky {

// ---- recording -------------------------------------------------------------

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = path + ": cannot write the input recording";
    return nullptr;
  }
  std::fputs("# input recorded by skyhop --record; replay with --input\n", f);
  return std::unique_ptr<InputRecorder>(new InputRecorder(f, path));
}

std::unique_ptr<InputRecorder> InputRecorder::inMemory() {
  auto r = std::unique_ptr<InputRecorder>(new InputRecorder(nullptr, ""));
  r->memory_ = true;
  return r;
}

// The next capture is poll 1 again, and lastLine_ of 1 means its lines get no wait prefix.
void InputRecorder::restart() {
  text_.clear();
  polls_ = 0;
  lastLine_ = 1;
  axes_.clear();
}

InputRecorder::~InputRecorder() { close(); }

bool InputRecorder::close() {
  // Also makes a second close harmless, such as the destructor's after endRun().
  if (!file_) return true;
  // A full disk may have failed any buffered write before the last one.
  const bool failedBefore = std::ferror(file_) != 0;
  const bool closed = std::fclose(file_) == 0;
  // The first error is kept, as it is closest to the cause. An error flag alone carries no errno,
  // so EIO stands for it when the close itself succeeded.
  if ((!closed || failedBefore) && writeErrno_ == 0) writeErrno_ = closed ? EIO : errno;
  file_ = nullptr;
  if (closed && writeErrno_ == 0) return true;
  logError(path_ + ": cannot write the input recording (" + std::strerror(writeErrno_) + ")");
  return false;
}

void InputRecorder::line(std::int64_t poll, const std::string& text) {
  if (!writing()) return;
  // Waits count from the previous line, not from the start. Lines at polls 1, 1 and 5 get no
  // prefix, no prefix and "+4".
  const std::int64_t wait = poll - lastLine_;
  if (memory_) {
    if (wait > 0) text_ += "+" + std::to_string(wait) + " ";
    text_ += text;
    text_ += '\n';
  } else {
    bool ok = true;
    if (wait > 0) ok = std::fprintf(file_, "+%" PRId64 " ", wait) >= 0;
    ok = std::fprintf(file_, "%s\n", text.c_str()) >= 0 && ok;
    // A buffered write fails when the buffer is flushed, inside some later call.
    if ((!ok || std::ferror(file_) != 0) && writeErrno_ == 0) writeErrno_ = errno != 0 ? errno : EIO;
  }
  lastLine_ = poll;
}

// capture() is what advances polls_, so the coming poll is polls_ + 1. The scene line then stands
// before that capture's lines, with no wait between them.
void InputRecorder::sceneActivated(const std::string& name) { line(polls_ + 1, "scene " + name); }

namespace {
// Script words are split on white space and "#" starts a comment.
bool scriptWord(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  return true;
}
}  // namespace

void InputRecorder::capture(const VirtualInput& in) {
  // Counted even when nothing is being written, so that polls_ stays in step with the captures.
  const std::int64_t poll = ++polls_;
  if (!writing()) return;
  in.forEachAxis([this, poll](const std::string& name, float value) {
    if (!scriptWord(name)) return;
    float* last = nullptr;
    for (auto& [n, v] : axes_)
      if (n == name) last = &v;
    if (!last) {
      // A new axis is taken to be at 0, so one that has not moved writes no line.
      axes_.emplace_back(name, 0.0f);
      last = &axes_.back().second;
    }
    if (value == *last) return;
    *last = value;
    char buf[48];
    // Nine significant digits bring a float back exactly when the text is parsed.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    line(poll, "hold " + name + " " + buf);
  });
  in.forEachButton([this, poll](const VirtualInput::EdgeState& b) {
    if (!scriptWord(b.name)) return;
    // Edge pairs inside one frame are written out in an order that gives
    // the same edges and the same held state on replay.
    if (b.down && b.up) {
      // A tap inside one frame gives "down", "up". A held button let go and pressed again gives
      // "down", "up", "down", which ends held.
      line(poll, "down " + b.name);
      line(poll, "up " + b.name);
      if (b.held) line(poll, "down " + b.name);
    } else if (b.down) {
      line(poll, "down " + b.name);
    } else if (b.up) {
      line(poll, "up " + b.name);
    }
  });
  in.forEachKey([this, poll](const VirtualInput::EdgeState& k) {
    // Key releases are not written: a script has no command for them, and replay lets a key go on
    // a later frame by itself.
    if (k.down && scriptWord(k.name)) line(poll, "key " + k.name);
  });
  // Flushing per capture keeps the recording up to date on disk if the run ends abruptly. A
  // failure here sets the stream's error flag, which line() and close() check.
  if (file_) std::fflush(file_);
}

// Meant to follow restart(): it adds to axes_ without looking for the name and writes at poll 1.
// Remembering the values keeps the next capture from repeating these holds.
void InputRecorder::heldNow(const VirtualInput& in) {
  in.forEachAxis([this](const std::string& name, float value) {
    if (!scriptWord(name) || value == 0.0f) return;
    axes_.emplace_back(name, value);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    line(1, "hold " + name + " " + buf);
  });
  in.forEachButton([this](const VirtualInput::EdgeState& b) {
    if (scriptWord(b.name) && b.held) line(1, "down " + b.name);
  });
}

// ---- the input stage ---------------------------------------------------------

InputSystem::InputSystem(Bindings bindings, ScriptPlayer* script, bool openGamepads)
    : devices_(std::move(bindings)), readDevices_(script == nullptr) {
  if (script) {
    for (ScriptOp op : {ScriptOp::Hold, ScriptOp::Down, ScriptOp::Up, ScriptOp::Tap, ScriptOp::Key})
      script->setHandler(op, [this](const ScriptCommand& c, std::string*) { return scriptCommand(c); });
  }
  if (readDevices_) {
    if (openGamepads && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
      // Remembered so that the destructor shuts the subsystem down only if it was started here.
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        ownsPadSubsystem_ = true;
      else
        logInfo(std::string("input: no gamepad support: ") + SDL_GetError());
    }
    sdlHandler_ = addSdlEventHandler([this](const SDL_Event& e) { devices_.handle(e); });
  }
}

InputSystem::~InputSystem() {
  // The handler captures this, so it has to go before the object does.
  if (sdlHandler_) removeSdlEventHandler(sdlHandler_);
  if (ownsPadSubsystem_) {
    devices_.releaseAll(VirtualInput::instance());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

// A tap or key made in frame 10 stays down for the rest of frame 10 and is let go by the first
// call in frame 11 or later.
void InputSystem::releaseDue() {
  const std::int64_t now = gameClock().frameCount();
  VirtualInput& in = VirtualInput::instance();
  std::erase_if(pending_, [&](const Pending& p) {
    if (p.frame >= now) return false;
    if (p.isKey)
      in.keyRelease(p.name, VirtualInput::kScript);
    else
      in.release(p.name, VirtualInput::kScript);
    return true;
  });
}

bool InputSystem::scriptCommand(const ScriptCommand& c) {
  // Taps from earlier frames let go before this frame's commands act.
  releaseDue();
  VirtualInput& in = VirtualInput::instance();
  const std::int64_t now = gameClock().frameCount();
  // Forgets a tap's waiting release. Otherwise a tap followed by "down" would have the held button
  // let go a frame later.
  auto dropPending = [&](bool isKey) {
    std::erase_if(pending_, [&](const Pending& p) { return p.isKey == isKey && p.name == c.name; });
  };
  switch (c.op) {
    case ScriptOp::Hold: in.setAxis(c.name, VirtualInput::kScript, c.value); return true;
    case ScriptOp::Down:
      dropPending(false);  // a held button stays held
      in.press(c.name, VirtualInput::kScript);
      return true;
    case ScriptOp::Up:
      dropPending(false);
      in.release(c.name, VirtualInput::kScript);
      return true;
    case ScriptOp::Tap:
      in.press(c.name, VirtualInput::kScript);
      pending_.push_back({false, c.name, now});
      return true;
    case ScriptOp::Key:
      in.keyPress(c.name, VirtualInput::kScript);
      pending_.push_back({true, c.name, now});
      return true;
    default: return false;
  }
}

void InputSystem::pollInput(Runtime&) {
  // May already have run this frame through scriptCommand(); a second call finds nothing due.
  releaseDue();
  if (readDevices_) devices_.apply(VirtualInput::instance());
}

void InputSystem::afterLateFrame(Runtime&) {
  if (recorder_) recorder_->capture(VirtualInput::instance());
}

void InputSystem::sceneActivated(Runtime&, Scene& s) {
  if (recorder_) recorder_->sceneActivated(s.name());
}

void InputSystem::endRun(Runtime& rt) {
  // Closing here, not in the destructor, lets a failed recording still change how the run ends.
  if (recorder_ && !recorder_->close()) rt.requestQuit(2);
}

std::unique_ptr<RuntimeSystem> makeInputSystem(Runtime& rt, const Settings& settings, ScriptPlayer* script,
                                               const std::string& recordPath, std::string* error) {
  // Read before the recording is opened, because opening it empties an existing file and bad
  // bindings should not cost an old recording.
  auto bindings = Bindings::fromSettings(settings, error);
  if (!bindings) return nullptr;
  std::unique_ptr<InputRecorder> recorder;
  if (!recordPath.empty()) {
    recorder = InputRecorder::open(recordPath, error);
    if (!recorder) return nullptr;
  }
  auto sys = std::make_unique<InputSystem>(std::move(*bindings), script, !rt.headless());
  // Null when no path was given; the recording hooks test for that.
  sys->setRecorder(std::move(recorder));
  return sys;
}

}  // namespace sky
