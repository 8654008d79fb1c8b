// Caps the frame rate of a windowed run where vsync is off or does not
// block: it sleeps until the next frame is due (never spins), on a fixed
// schedule so that sleeping a little long does not lower the average.
#pragma once

#include <chrono>

namespace sky {

class FrameLimiter {
 public:
  // Frames per second; 0 (or less) leaves the rate uncapped.
  void setRate(double fps);
  double rate() const { return fps_; }
  // Called once per frame, before the frame's time is measured.
  void wait();

 private:
  using Clock = std::chrono::steady_clock;
  double fps_ = 0.0;
  Clock::duration period_{0};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace sky
