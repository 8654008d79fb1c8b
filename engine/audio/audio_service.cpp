/*
 * Tracks playing voices by time alone: each records when it started and how long its clip lasts,
 * and the unscaled clock decides when it is over. A backend, if set, only mirrors that list
 * through handles, so play state is the same in silence. Starting a voice and asking about an
 * owner's voices both prune first, so ended voices are neither kept nor counted.
 */
#include "engine/audio/audio_service.h"

#include <algorithm>

#include "engine/audio/clip_length.h"
#include "engine/core/run_context.h"
#include "engine/scene/assets.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace sky {

AudioService& AudioService::instance() { return runContext().service<AudioService>(); }

double AudioService::now() { return static_cast<double>(gameClock().unscaledTime()); }

// Handles mean something only to the backend that issued them, so voices are halted through the
// old one before the pointer changes. The old backend must therefore still be alive here.
void AudioService::setBackend(AudioBackend* b) {
  if (backend_)
    for (auto& v : voices_) halt(v);
  backend_ = b;
  // Voices already going keep their state; a new backend hears them from the next play.
  for (auto& v : voices_) v.handle = -1;
}

double AudioService::clipSeconds(const std::string& clip) {
  if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
  std::string why;
  double s = 0.0;
  if (auto full = resolveAssetPath(clip, &why)) {
    if (auto len = soundFileSeconds(*full, &why))
      s = *len;
    else
      logWarning("audio: " + clip + ": " + why + "; it plays silently");
  } else {
    logWarning("audio: " + clip + ": " + why + "; it plays silently");
  }
  // Failures are cached as 0 too, which keeps the warning to one per clip. A non-looping voice of
  // length 0 has ended by the next prune.
  lengths_[clip] = s;
  return s;
}

bool AudioService::ended(const Voice& v) const { return !v.loop && now() - v.start >= v.seconds; }

void AudioService::halt(Voice& v) {
  if (backend_ && v.handle >= 0) backend_->stop(v.handle, v.music);
  v.handle = -1;
}

// The clamp comes before the bus factor, so a large scale cannot break through the trim. With the
// music level at 1, owner volume 0.8 and scale 0.5 give 0.4 * 0.5 = 0.2.
float AudioService::heard(const Voice& v, float ownerVolume) const {
  const float bus = v.music ? musicLevel_ * kMusicTrim : effectsLevel_ * kEffectsTrim;
  return clampVolume(ownerVolume * v.scale) * bus;
}

void AudioService::setLevels(float music, float effects) {
  musicLevel_ = clampVolume(music);
  effectsLevel_ = clampVolume(effects);
  if (!backend_) return;
  for (auto& v : voices_)
    if (v.handle >= 0) backend_->setVolume(v.handle, v.music, heard(v, v.ownerVolume));
}

void AudioService::start(const SoundSource* owner, const std::string& clip, bool main, bool music, bool loop,
                         float scale, float ownerVolume) {
  prune();
  // Runs before the new voice is added, so that voice cannot match itself. Main voices are
  // replaced per owner, music across all owners.
  std::erase_if(voices_, [&](Voice& v) {
    const bool replace = (main && v.owner == owner && v.main) || (music && v.music);
    if (replace) halt(v);
    return replace;
  });
  Voice v{owner, clip, now(), clipSeconds(clip), scale, ownerVolume, main, music, loop, -1};
  if (backend_) v.handle = backend_->start(clip, music, loop, heard(v, ownerVolume));
  voices_.push_back(std::move(v));
}

void AudioService::stop(const SoundSource* owner) {
  std::erase_if(voices_, [&](Voice& v) {
    if (v.owner != owner) return false;
    halt(v);
    return true;
  });
}

void AudioService::setVolume(const SoundSource* owner, float ownerVolume) {
  for (auto& v : voices_) {
    if (v.owner != owner) continue;
    // Stored even when silent, because setLevels later recomputes loudness from it.
    v.ownerVolume = ownerVolume;
    if (backend_ && v.handle >= 0) backend_->setVolume(v.handle, v.music, heard(v, ownerVolume));
  }
}

bool AudioService::mainPlaying(const SoundSource* owner) {
  prune();
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner && v.main; });
}

int AudioService::voices(const SoundSource* owner) {
  prune();
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner; }));
}

void AudioService::prune() {
  std::erase_if(voices_, [&](Voice& v) {
    if (!ended(v)) return false;
    if (backend_ && v.handle >= 0) backend_->forget(v.handle, v.music);
    return true;
  });
}

}  // namespace sky
