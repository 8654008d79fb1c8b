#include "engine/window/render_scale.h"

#include <algorithm>

namespace sky {

float DynamicScale::baseFor(float pixelRatio) {
  if (!(pixelRatio > kDensestRatio)) return 1.0f;
  return kDensestRatio / pixelRatio;
}

void DynamicScale::reset(float start) {
  *this = DynamicScale{};
  factor_ = std::clamp(start, kLowest, 1.0f);
}

bool DynamicScale::frame(double seconds, double period) {
  if (!(period > 0.0) || !(seconds > 0.0)) return false;
  seen_[static_cast<std::size_t>(count_++)] = seconds;
  if (count_ < kWindow) return false;
  count_ = 0;
  // The median: a scene change or a stall is one long frame, not slowness.
  std::array<double, kWindow> s = seen_;
  std::nth_element(s.begin(), s.begin() + kWindow / 2, s.end());
  const double typical = s[kWindow / 2];
  const float before = factor_;
  if (typical > period * 1.2) {
    factor_ = std::max(kLowest, factor_ - 0.1f);
    // A step up that did not hold is tried again only after longer.
    if (justRaised_) wait_ = std::min(kLongestWait, wait_ * 2);
    goodWindows_ = 0;
    justRaised_ = false;
  } else if (typical <= period * 1.05) {
    justRaised_ = false;
    if (++goodWindows_ >= wait_ && factor_ < 1.0f) {
      factor_ = std::min(1.0f, factor_ + 0.05f);
      goodWindows_ = 0;
      justRaised_ = true;
    }
  } else {
    goodWindows_ = 0;
  }
  return factor_ != before;
}

}  // namespace sky
