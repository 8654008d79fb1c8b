// Sound: clips (files under assets/sounds/ and assets/music/) played by
// SoundSource components. Headless runs keep the same sources, play state
// and logs, without an audio device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"

namespace sky {

// A sound file, by its path under assets/ ("sounds/coin.wav",
// "music/meadow.ogg"). Empty means no clip.
struct SoundClip {
  std::string path;
  bool empty() const { return path.empty(); }
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const SoundClip&) const = default;
};

template <>
struct FieldTraits<SoundClip> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, SoundClip& v) {
    std::string p = r.readAssetPath("sound");
    if (p.rfind("sounds/", 0) != 0 && p.rfind("music/", 0) != 0)
      r.fail("a sound file under assets/sounds/ or assets/music/");
    v.path = std::move(p);
  }
};

class SoundSource : public Component {
 public:
  SoundClip clip;  // what play() plays
  bool loop = false;  // the main clip starts over when it ends
  bool playOnStart = false;
  // Streamed as music (only one music stream sounds at a time; starting one
  // stops the other). Clips under music/ always are.
  bool music = false;

  ~SoundSource() override;
  void onCreate() override;
  void onStart() override;

  // 0..1, applied at once to everything this source is playing, layered
  // sounds included.
  float volume() const { return volume_; }
  void setVolume(float v);

  // Plays `clip` from its start, replacing the main sound (layered sounds go on).
  void play();
  // Plays a clip once, layered over whatever this source is playing, at
  // volume() * volumeScale.
  void playOneShot(const SoundClip& c, float volumeScale = 1.0f);
  // Stops the main sound and every layered sound.
  void stop();
  // The main sound is playing (layered sounds do not count).
  bool isPlaying() const;
  // Sounds still playing on this source, main and layered.
  int voicesPlaying() const;

  // What this source was asked to do, in order: tests read it. The log keeps
  // the latest kLogSize entries; the counters count all.
  struct Played {
    enum Kind { kPlay, kOneShot, kStop } kind;
    std::string clip;
    float volume;  // the volume it started at
    std::int64_t frame;  // rendered frame count at the call
  };
  static constexpr std::size_t kLogSize = 256;
  const std::vector<Played>& playLog() const { return log_; }
  int playCount() const { return plays_; }
  int oneShotCount() const { return oneShots_; }

 private:
  friend struct SoundSourceAccess;
  void record(Played::Kind kind, const std::string& clip, float volume);
  float volume_ = 1.0f;
  std::vector<Played> log_;
  int plays_ = 0;
  int oneShots_ = 0;
};

// The player's music and effects volumes, in percent (0..100), under the
// sound switch: the switch still silences everything. Changes apply at once
// to what is playing and are kept in the player's settings file.
struct SoundLevels {
  int music = 100;
  int effects = 100;
  bool operator==(const SoundLevels&) const = default;
};

class SoundMix {
 public:
  virtual ~SoundMix() = default;
  virtual SoundLevels levels() const = 0;
  // Values are clamped to 0..100. False (with a logged reason) if they could
  // not be saved; they apply either way.
  virtual bool setLevels(const SoundLevels& levels) = 0;
};

SoundMix& soundMix();

}  // namespace sky
