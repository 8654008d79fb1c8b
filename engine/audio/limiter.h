// Keeps the final mix under full scale. The mix is summed in float, so a
// pile-up of loud effects over the music may exceed 1; the limiter pulls
// the gain down at once where a sample would pass the ceiling and lets it
// recover slowly, which sounds like a short dip rather than a crackle.
#pragma once

namespace sky::audio {

class Limiter {
 public:
  // ceiling: the loudest sample let through (0.89 is about -1 dB below full
  // scale); release: seconds for the gain to climb most of the way back.
  Limiter(int sampleRate, float ceiling = 0.89f, float releaseSeconds = 0.25f);

  // Interleaved float frames, in place. Every output sample has
  // |x| <= ceiling; a mix that never passes the ceiling comes out unchanged.
  void process(float* samples, int frames, int channels);

  float gain() const { return gain_; }
  float ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  float release_;  // per-frame step of the gain back towards 1
  float gain_ = 1.0f;
};

}  // namespace sky::audio
