// The sounds that SoundSources are playing. Play state is kept here from the
// clips' lengths and the unscaled clock, so it is the same whether or not a
// backend (the audio device) makes them heard.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sky {

// A volume in [0, 1]; NaN is silence.
inline float clampVolume(float v) { return !(v >= 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v; }

class SoundSource;

// Makes voices heard. Handles are the backend's own; -1 means silent.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual int start(const std::string& assetPath, bool music, bool loop, float volume) = 0;
  virtual void setVolume(int handle, bool music, float volume) = 0;
  virtual void stop(int handle, bool music) = 0;
  // The voice has run its length: drop the handle, let the tail sound.
  virtual void forget(int handle, bool music) = 0;
};

class AudioService {
 public:
  static AudioService& instance();

  // nullptr: silent. The service does not own the backend.
  void setBackend(AudioBackend* b);
  AudioBackend* backend() const { return backend_; }

  // Starts a voice for `owner`. A main voice replaces the owner's main
  // voice; a music voice stops any other music voice.
  void start(const SoundSource* owner, const std::string& clip, bool main, bool music, bool loop, float scale,
             float ownerVolume);
  void stop(const SoundSource* owner);
  void setVolume(const SoundSource* owner, float ownerVolume);
  bool mainPlaying(const SoundSource* owner);
  int voices(const SoundSource* owner);
  // Drops voices that have ended.
  void prune();
  int totalVoices() const { return static_cast<int>(voices_.size()); }

  // The player's music and effects levels, 0..1 each, applied at once to
  // every voice. Music always sits a further kMusicTrim under the effects.
  void setLevels(float music, float effects);
  float musicLevel() const { return musicLevel_; }
  float effectsLevel() const { return effectsLevel_; }
  static constexpr float kMusicTrim = 0.5f;  // about -6 dB
  static constexpr float kEffectsTrim = 0.71f;  // about -3 dB of headroom for overlaps

  // Length of a clip under assets/, cached; 0 when unreadable (logged once).
  double clipSeconds(const std::string& clip);

 private:
  struct Voice {
    const SoundSource* owner;
    std::string clip;
    double start;
    double seconds;
    float scale;
    float ownerVolume;
    bool main;
    bool music;
    bool loop;
    int handle;
  };
  static double now();
  float heard(const Voice& v, float ownerVolume) const;
  bool ended(const Voice& v) const;
  void halt(Voice& v);

  AudioBackend* backend_ = nullptr;
  std::vector<Voice> voices_;
  std::map<std::string, double> lengths_;
  float musicLevel_ = 1.0f;
  float effectsLevel_ = 1.0f;
};

}  // namespace sky
