#include "engine/window/frame_limiter.h"

#include <thread>

namespace sky {

void FrameLimiter::setRate(double fps) {
  fps_ = fps > 0.0 ? fps : 0.0;
  period_ = fps_ > 0.0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_))
                       : Clock::duration{0};
  started_ = false;
}

void FrameLimiter::wait() {
  if (period_ <= Clock::duration{0}) return;
  const Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    next_ = now + period_;
    return;
  }
  if (now < next_) {
    std::this_thread::sleep_until(next_);
    next_ += period_;
  } else {
    // Behind (a slow frame, a stall): start the schedule again from now
    // rather than rush to catch up.
    next_ = now + period_;
  }
}

}  // namespace sky
