/*
 * Turns a source's settings into calls on the shared AudioService, which does the playing and
 * answers what is still heard. Each play, one-shot or stop is also written to a short log, stamped
 * with the frame count, before the service is called.
 */
#include "platform/sound.h"

#include "engine/audio/audio_service.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace sky {
namespace {
// rfind from position 0 tests only the start of the path, so a clip under music/ counts as music
// even with the flag off.
bool isMusicClip(const SoundSource& s) { return s.music || s.clip.path.rfind("music/", 0) == 0; }
}  // namespace

SoundSource::~SoundSource() { AudioService::instance().stop(this); }

void SoundSource::onCreate() { volume_ = clampVolume(volume_); }

void SoundSource::onStart() {
  if (playOnStart) play();
}

void SoundSource::setVolume(float v) {
  volume_ = clampVolume(v);
  AudioService::instance().setVolume(this, volume_);
}

void SoundSource::record(Played::Kind kind, const std::string& c, float volume) {
  // The oldest entry makes room, which keeps the log within kLogSize.
  if (log_.size() >= kLogSize) log_.erase(log_.begin());
  log_.push_back({kind, c, volume, gameClock().frameCount()});
}

void SoundSource::play() {
  if (clip.empty()) {
    logWarning("audio: " + name() + ": play() without a clip");
    return;
  }
  ++plays_;
  record(Played::kPlay, clip.path, volume_);
  AudioService::instance().start(this, clip.path, true, isMusicClip(*this), loop, 1.0f, volume_);
}

void SoundSource::playOneShot(const SoundClip& c, float volumeScale) {
  if (c.empty()) {
    logWarning("audio: " + name() + ": playOneShot() without a clip");
    return;
  }
  // The negated test turns NaN into 0 as well, which volumeScale < 0 would let through.
  const float scale = !(volumeScale >= 0.0f) ? 0.0f : volumeScale;
  ++oneShots_;
  record(Played::kOneShot, c.path, clampVolume(volume_ * scale));
  AudioService::instance().start(this, c.path, false, false, false, scale, volume_);
}

void SoundSource::stop() {
  record(Played::kStop, clip.path, volume_);
  AudioService::instance().stop(this);
}

bool SoundSource::isPlaying() const { return AudioService::instance().mainPlaying(this); }

int SoundSource::voicesPlaying() const { return AudioService::instance().voices(this); }

}  // namespace sky
