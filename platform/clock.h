// Game time. Scaled values follow the global time scale (0 freezes them);
// the runtime also pauses scaled time on its own (focus loss, a full-screen
// ad) without touching the time scale that the game sets.
#pragma once

#include <cstdint>

namespace sky {

class GameClock {
 public:
  static constexpr float kFixedStep = 0.02f;

  float deltaTime() const { return deltaTime_; }
  float time() const { return time_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float unscaledTime() const { return unscaledTime_; }
  // Number of the frame being run: 1 for the first rendered frame, 0 before.
  std::int64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  // A slower game for players who ask for one (0.5 .. 1), multiplied into
  // the time scale; back to 1 whenever a scene becomes active.
  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s < 0.1f ? 0.1f : s > 1.0f ? 1.0f : s; }
  float fixedDeltaTime() const { return kFixedStep; }
  bool runtimePaused() const { return runtimePaused_; }

 private:
  friend class ClockDriver;
  float deltaTime_ = 0.0f;
  float time_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float unscaledTime_ = 0.0f;
  std::int64_t frameCount_ = 0;
  float timeScale_ = 1.0f;
  float speed_ = 1.0f;
  bool runtimePaused_ = false;
};

GameClock& gameClock();

}  // namespace sky
