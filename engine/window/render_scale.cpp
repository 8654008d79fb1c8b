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

void DynamicScale::rescale(float ratio) {
  if (ratio > 0.0f) factor_ = std::clamp(factor_ * ratio, kLowest, 1.0f);
}

bool DynamicScale::frame(double seconds, double period) {
  verdict_ = Verdict::None;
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
    verdict_ = Verdict::Slow;
    factor_ = std::max(kLowest, factor_ - 0.1f);
    // A step up that did not hold is tried again only after longer.
    if (justRaised_) wait_ = std::min(kLongestWait, wait_ * 2);
    goodWindows_ = 0;
    justRaised_ = false;
  } else if (typical <= period * 1.05) {
    verdict_ = Verdict::Good;
    justRaised_ = false;
    if (++goodWindows_ >= wait_ && factor_ < 1.0f) {
      factor_ = std::min(1.0f, factor_ + 0.05f);
      goodWindows_ = 0;
      justRaised_ = true;
    }
  } else {
    verdict_ = Verdict::Fair;
    goodWindows_ = 0;
  }
  return factor_ != before;
}

bool PixelCap::judge(DynamicScale::Verdict v, float factor, float ratio) {
  using V = DynamicScale::Verdict;
  if (v == V::None) return false;
  const int last = static_cast<int>(kSteps.size()) - 1;
  if (v == V::Slow && factor <= DynamicScale::kLowest) {
    good_ = 0;
    if (++slow_ < kSlowToLower) return false;
    // The first step that is sparser than the screen is now.
    int next = step_ + 1;
    while (next <= last && !(kSteps[static_cast<std::size_t>(next)] < ratio - 0.01f)) ++next;
    if (next > last) return false;
    step_ = next;
    slow_ = 0;
    // A step up that did not hold is tried again only after longer.
    if (justRaised_) wait_ = std::min(kLongestWait, wait_ * 2);
    justRaised_ = false;
    return true;
  }
  slow_ = v == V::Slow ? slow_ : 0;
  if (v != V::Good || factor < 1.0f) {
    if (v == V::Slow) good_ = 0;  // a long window breaks the run of good ones
    return false;
  }
  if (++good_ < wait_ || step_ == 0) return false;
  --step_;
  good_ = 0;
  justRaised_ = true;
  return true;
}

}  // namespace sky
