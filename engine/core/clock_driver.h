// Advances the game clock once per rendered frame.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace sky {

class ClockDriver {
 public:
  explicit ClockDriver(GameClock& clock) : clock_(clock) {}

  // Starts a frame of `dt` real seconds. Scaled time is held while the time
  // scale is 0 or the runtime itself is paused. `scaled`: dt is the frame's
  // game time already (a replayed recording's), taken as it is unless time
  // is held.
  void beginFrame(float dt, bool scaled = false) {
    clock_.unscaledDeltaTime_ = dt;
    unscaled_ += dt;
    clock_.unscaledTime_ = static_cast<float>(unscaled_);
    const float scale = clock_.runtimePaused_ ? 0.0f : clock_.timeScale_ * clock_.speed_;
    clock_.deltaTime_ = scaled ? (scale > 0.0f ? dt : 0.0f) : dt * scale;
    scaled_ += static_cast<double>(clock_.deltaTime_);
    clock_.time_ = static_cast<float>(scaled_);
    ++clock_.frameCount_;
  }
  // Each reason holds its own pause, so that an ad closing while the
  // window is unfocused does not unpause the game.
  enum PauseReason : unsigned { kFocus = 1u, kFullScreenAd = 2u };
  void setRuntimePaused(PauseReason reason, bool paused) {
    pauseReasons_ = paused ? (pauseReasons_ | reason) : (pauseReasons_ & ~static_cast<unsigned>(reason));
    clock_.runtimePaused_ = pauseReasons_ != 0;
  }
  // Inside a physics step the frame delta reads as the fixed step.
  void enterPhysicsStep() {
    savedDelta_ = clock_.deltaTime_;
    clock_.deltaTime_ = GameClock::kFixedStep;
  }
  void leavePhysicsStep() { clock_.deltaTime_ = savedDelta_; }
  // The clock as it stands, and set back to such a state: a recorded run
  // starts its replay from the clock its scene opened at.
  double scaledSeconds() const { return scaled_; }
  double unscaledSeconds() const { return unscaled_; }
  void restore(std::int64_t frames, double scaled, double unscaled) {
    scaled_ = scaled;
    unscaled_ = unscaled;
    clock_.frameCount_ = frames;
    clock_.time_ = static_cast<float>(scaled_);
    clock_.unscaledTime_ = static_cast<float>(unscaled_);
  }
  void reset() {
    clock_ = GameClock{};
    pauseReasons_ = 0;
    scaled_ = unscaled_ = 0.0;
  }

 private:
  GameClock& clock_;
  double scaled_ = 0.0;
  double unscaled_ = 0.0;
  float savedDelta_ = 0.0f;
  unsigned pauseReasons_ = 0;
};

}  // namespace sky
