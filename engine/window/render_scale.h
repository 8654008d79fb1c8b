// The share of the window's pixels the 3D passes draw (the UI always draws
// at full resolution). Fixed by the "window" setting "renderScale", or
// automatic: a base that keeps at most two drawable pixels per window point
// on dense screens, lowered while frames run long and raised again, in
// small steps, once they have kept their pace for a while.
#pragma once

#include <array>
#include <cstddef>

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
  // The same 3D resolution on a drawable `ratio` times as dense as before.
  void rescale(float ratio);

  // How the last full window of frames went (None between windows).
  enum class Verdict { None, Slow, Fair, Good };
  Verdict verdict() const { return verdict_; }

 private:
  static constexpr int kWindow = 20;  // frames judged together
  static constexpr int kFirstWait = 3;  // good windows before trying a step up
  static constexpr int kLongestWait = 48;  // after repeated misses at a step
  std::array<double, kWindow> seen_{};
  int count_ = 0;
  int goodWindows_ = 0;
  int wait_ = kFirstWait;
  bool justRaised_ = false;
  float factor_ = 1.0f;
  Verdict verdict_ = Verdict::None;
};

// How many drawable pixels a page gives each CSS pixel. Besides the 3D,
// every drawable pixel costs a software rasteriser the stretch of the 3D
// picture, the UI and the present, so once the dynamic scale is at its
// floor and frames still run long, the page is asked for a sparser canvas
// (the CSS size, and so the size of text and buttons, is unchanged); it is
// asked for a denser one again after frames have kept their pace at full
// dynamic scale for a while.
class PixelCap {
 public:
  static constexpr std::array<float, 5> kSteps{2.0f, 1.75f, 1.5f, 1.25f, 1.0f};
  float cap() const { return kSteps[static_cast<std::size_t>(step_)]; }
  // A judged window: `factor` the dynamic factor after it, `ratio` the
  // drawable pixels per CSS pixel now. Returns true when the cap changed.
  bool judge(DynamicScale::Verdict v, float factor, float ratio);

 private:
  static constexpr int kSlowToLower = 2;  // slow windows at the floor
  static constexpr int kFirstWait = 8;  // good windows at full scale before a step up
  static constexpr int kLongestWait = 64;  // after repeated misses at a step
  int step_ = 0;
  int slow_ = 0;
  int good_ = 0;
  int wait_ = kFirstWait;
  bool justRaised_ = false;
};

}  // namespace sky
