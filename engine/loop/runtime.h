// The main loop: one object that owns the run's context (clock, store,
// scenes, services), the subsystems, and runs frames in the documented order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "engine/loop/settings.h"
#include "engine/core/clock_driver.h"
#include "engine/core/run_context.h"
#include "engine/core/seeded_random.h"
#include "engine/scene/scene_manager.h"

namespace sky {

struct RuntimeOptions {
  bool headless = true;
  float fps = 60.0f;  // headless frame rate (fixed delta 1/fps)
  // A windowed run steps 1/fps per frame as well, whatever the real frame
  // time: screenshots of a chosen moment repeat exactly.
  bool fixedFrameTime = false;
  std::string roster;  // default: <assets>/scenes/roster.json
  std::uint64_t seed = 0;
  // The run's progress store, not owned; nullptr: the one installed before
  // the run started, else a store in memory.
  ProgressStore* store = nullptr;
  Settings settings = Settings::empty();
  std::function<void(const std::string&)> trace;  // receives --trace lines
  // When runOneFrame ends the run by itself: after this many frames (-1: no
  // limit), or once this scene has run its first frame. With neither, a run
  // driven by an input script ends one frame after the script's last line.
  long long frameLimit = -1;
  std::string untilScene;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Reads the roster. False with the reason.
  bool init(std::string* error);
  // Opens the first scene at once.
  bool openFirst(int buildIndex, std::vector<LoadError>& errors);
  bool openFirst(const std::string& name, std::vector<LoadError>& errors);

  // One frame of the run for a host to call (the desktop loop, a browser's
  // animation frame): poll, step, draw and present once, then return. False
  // once the run should end (quit requested or a limit above reached); the
  // host then stops calling and ends the run.
  bool runOneFrame();

  // One rendered frame of `dt` real seconds, ignoring the run's limits.
  void frame(float dt);
  // One frame of the run's own delta: the frame timer's, else the fixed one.
  void frame() {
    const float real = frameTimer_ ? frameTimer_->nextFrameDelta() : fixedDelta_;
    frame(options_.fixedFrameTime ? fixedDelta_ : real);
  }
  void runFrames(int n) {
    for (int i = 0; i < n && !quitRequested_; ++i) frame();
  }

  SceneManager& scenes() { return *scenes_; }
  Scene* scene() const { return scenes_ ? scenes_->active() : nullptr; }
  ClockDriver& clock() { return clock_; }
  SeededRandom& random() { return context_->random; }
  RunContext& context() { return *context_; }
  const RuntimeOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }
  float fixedDelta() const { return fixedDelta_; }
  // Windowed runs take the real frame delta from here; nullptr: fixed delta.
  void setFrameTimer(FrameTimer* timer) { frameTimer_ = timer; }
  // Between frames of a self-driven loop: holds the frame cap, if any.
  void waitForNextFrame() {
    if (frameTimer_) frameTimer_->waitForNextFrame();
  }
  long long framesRun() const { return framesRun_; }
  // The input script has run its last line (ends a run without limits).
  void inputScriptFinished();

  RuntimeSystem& addSystem(std::unique_ptr<RuntimeSystem> s);
  template <class T>
  T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  void requestQuit(int status = 0) {
    quitRequested_ = true;
    if (status != 0) exitStatus_ = status;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitStatus() const { return exitStatus_; }

  void trace(const std::string& line) const {
    if (options_.trace) options_.trace(line);
  }
  // Hash of every object's name, active flag and world placement, leaving
  // out draw-only objects (DrawOnly) and what lies under them.
  std::uint64_t stateHash() const;
  void endRun();

 private:
  RuntimeOptions options_;
  std::unique_ptr<RunContext> context_;  // first in, last out: all else uses it
  float fixedDelta_;
  ClockDriver clock_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<RuntimeSystem>> systems_;
  double physicsAccumulator_ = 0.0;
  FrameTimer* frameTimer_ = nullptr;
  long long framesRun_ = 0;
  long long endAtFrame_ = -1;
  bool untilReached_ = false;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  bool ended_ = false;
};

}  // namespace sky
