// The main loop: one object that owns the clock, the scenes and the
// subsystems, and runs frames in the documented order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/runtime_system.h"
#include "engine/app/settings.h"
#include "engine/core/clock_driver.h"
#include "engine/core/seeded_random.h"
#include "engine/scene/scene_manager.h"

namespace sky {

struct RuntimeOptions {
  bool headless = true;
  float fps = 60.0f;                // headless frame rate (fixed delta 1/fps)
  std::string roster;               // default: <assets>/scenes/roster.json
  std::uint64_t seed = 0;
  Settings settings = Settings::empty();
  std::function<void(const std::string&)> trace;  // receives --trace lines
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

  // One rendered frame of `dt` real seconds (headless: the fixed delta).
  void frame(float dt);
  void frame() { frame(fixedDelta_); }
  void runFrames(int n) {
    for (int i = 0; i < n && !quitRequested_; ++i) frame();
  }

  SceneManager& scenes() { return *scenes_; }
  Scene* scene() const { return scenes_ ? scenes_->active() : nullptr; }
  ClockDriver& clock() { return clock_; }
  SeededRandom& random() { return random_; }
  const RuntimeOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }
  float fixedDelta() const { return fixedDelta_; }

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
  // Hash of every object's name, active flag and world placement.
  std::uint64_t stateHash() const;
  void endRun();

 private:
  RuntimeOptions options_;
  float fixedDelta_;
  ClockDriver clock_;
  SeededRandom random_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<RuntimeSystem>> systems_;
  double physicsAccumulator_ = 0.0;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  bool ended_ = false;
};

}  // namespace sky
