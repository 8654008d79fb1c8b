// Advances the game clock once per rendered frame.
#pragma once

#include "platform/clock.h"

namespace sky {

class ClockDriver {
 public:
  explicit ClockDriver(GameClock& clock) : clock_(clock) {}

  // Starts a frame of `dt` real seconds. Scaled time is held while the time
  // scale is 0 or the runtime itself is paused.
  void beginFrame(float dt) {
    clock_.unscaledDeltaTime_ = dt;
    unscaled_ += dt;
    clock_.unscaledTime_ = static_cast<float>(unscaled_);
    const float scale = clock_.runtimePaused_ ? 0.0f : clock_.timeScale_;
    clock_.deltaTime_ = dt * scale;
    scaled_ += static_cast<double>(clock_.deltaTime_);
    clock_.time_ = static_cast<float>(scaled_);
    ++clock_.frameCount_;
  }
  void setRuntimePaused(bool paused) { clock_.runtimePaused_ = paused; }
  // Inside a physics step the frame delta reads as the fixed step.
  void enterPhysicsStep() {
    savedDelta_ = clock_.deltaTime_;
    clock_.deltaTime_ = GameClock::kFixedStep;
  }
  void leavePhysicsStep() { clock_.deltaTime_ = savedDelta_; }
  void reset() {
    clock_ = GameClock{};
    scaled_ = unscaled_ = 0.0;
  }

 private:
  GameClock& clock_;
  double scaled_ = 0.0;
  double unscaled_ = 0.0;
  float savedDelta_ = 0.0f;
};

}  // namespace sky
