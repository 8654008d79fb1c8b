// The share of the window's pixels the 3D passes draw (the UI always draws
// at full resolution). Fixed by the "window" setting "renderScale", or
// automatic: a base that keeps at most two drawable pixels per window point
// on dense screens, lowered while frames run long and raised again, in
// small steps, once they have kept their pace for a while.
#pragma once

#include <array>

namespace sky {

class DynamicScale {
 public:
  static constexpr float kLowest = 0.5f;  // of the base; below it the picture turns mushy
  // Where a software rasteriser starts: every pixel costs it a few hundred
  // instructions, and stretching a smaller picture over the frame costs it
  // about a third of a full frame: only a quarter of the pixels pays.
  static constexpr float kSoftwareStart = 0.5f;
  // Pixels per window point above which the 3D passes stop gaining detail.
  static constexpr float kDensestRatio = 2.0f;

  // The base for a drawable `pixelRatio` times the window's size in points.
  static float baseFor(float pixelRatio);
  // One frame of `seconds` (the real time since the previous one) against
  // the frame period the run aims at. Returns true when the scale changed.
  bool frame(double seconds, double period);
  // The dynamic factor (kLowest..1), to be multiplied by the base.
  float factor() const { return factor_; }
  // Back to `start` (1, or kSoftwareStart on a software rasteriser).
  void reset(float start = 1.0f);

 private:
  static constexpr int kWindow = 20;      // frames judged together
  static constexpr int kFirstWait = 3;    // good windows before trying a step up
  static constexpr int kLongestWait = 48; // after repeated misses at a step
  std::array<double, kWindow> seen_{};
  int count_ = 0;
  int goodWindows_ = 0;
  int wait_ = kFirstWait;
  bool justRaised_ = false;
  float factor_ = 1.0f;
};

}  // namespace sky
