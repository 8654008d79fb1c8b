/*
 * Holds the music and effects volumes as whole percents and passes them to the audio service as
 * fractions. SoundMixService limits new levels to the range, applies them, then saves them;
 * MemoryMix only limits and keeps them. soundMix() chooses between the two by whether a service is
 * installed.
 */
#include "engine/systems/sound_mix_service.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_system.h"
#include "engine/systems/user_settings.h"
#include "platform/log.h"

namespace sky {
namespace {

// Out-of-range levels are pulled to the nearest end: -5 becomes 0 and 130 becomes 100.
SoundLevels clamped(SoundLevels l) {
  l.music = std::clamp(l.music, 0, 100);
  l.effects = std::clamp(l.effects, 0, 100);
  return l;
}

// The float divisor matters: 25 / 100.0f is 0.25, where a whole-number division would give 0 for
// every level below 100.
void apply(const SoundLevels& l) { AudioService::instance().setLevels(l.music / 100.0f, l.effects / 100.0f); }

// Without a run (unit tests of game code), levels live in memory.
class MemoryMix final : public SoundMix {
 public:
  SoundLevels levels() const override { return levels_; }
  bool setLevels(const SoundLevels& l) override {
    levels_ = clamped(l);
    return true;
  }

 private:
  SoundLevels levels_;
};

SoundMix*& installedMix() {
  static SoundMix* m = nullptr;
  return m;
}

class SoundMixService final : public RuntimeSystem, public SoundMix {
 public:
  SoundMixService(SoundLevels initial, std::string savePath)
      : levels_(clamped(initial)), savePath_(std::move(savePath)) {
    installedMix() = this;
    apply(levels_);
  }
  ~SoundMixService() override {
    // Leaves the pointer alone if another service has taken it over.
    if (installedMix() == this) installedMix() = nullptr;
  }

  SoundLevels levels() const override { return levels_; }

  bool setLevels(const SoundLevels& l) override {
    levels_ = clamped(l);
    apply(levels_);
    if (savePath_.empty()) return true;
    // The file's field names differ from those of SoundLevels, and must be the ones the "audio"
    // section is read with.
    const nlohmann::json fields = {{"musicVolume", levels_.music}, {"effectsVolume", levels_.effects}};
    std::string why;
    std::vector<std::string> notes;
    const bool saved = saveSettingsFields(savePath_, "audio", fields, &notes, &why);
    for (const auto& n : notes) logWarning("settings: " + n);
    if (!saved) logWarning("settings: " + why);
    // A failed save does not undo the levels, which are already heard.
    return saved;
  }

 private:
  SoundLevels levels_;
  std::string savePath_;
};

}  // namespace

SoundMix& soundMix() {
  static MemoryMix memory;
  return installedMix() ? *installedMix() : memory;
}

std::unique_ptr<RuntimeSystem> makeSoundMixService(const Settings& settings, std::string savePath, std::string* error) {
  SoundLevels levels;
  if (!readSoundLevels(settings, levels, error)) return nullptr;
  return std::make_unique<SoundMixService>(levels, std::move(savePath));
}

}  // namespace sky
