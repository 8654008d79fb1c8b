#include "engine/audio/audio_system.h"

#include <nlohmann/json.hpp>

#include "engine/loop/settings.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/mixer_backend.h"
#include "platform/sound.h"

namespace sky {

struct SoundSourceAccess {
  static void registerType() {
    typeRegistry()
        .component<SoundSource>("SoundSource")
        .field("clip", &SoundSource::clip)
        .field("volume", &SoundSource::volume_)
        .field("loop", &SoundSource::loop)
        .field("playOnStart", &SoundSource::playOnStart)
        .field("music", &SoundSource::music)
        .op("play", &SoundSource::play)
        .op("stop", &SoundSource::stop);
  }
};

void registerAudioTypes() {
  if (!typeRegistry().find("SoundSource")) SoundSourceAccess::registerType();
}

namespace {

class AudioSystem final : public RuntimeSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    AudioService::instance().setBackend(backend_.get());
  }
  ~AudioSystem() override { AudioService::instance().setBackend(nullptr); }
  void afterLateFrame(Runtime&) override { AudioService::instance().prune(); }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

bool readInt(const nlohmann::json& sec, const Settings& s, const char* key, int lo, int hi, int& out,
             std::string* error) {
  auto it = sec.find(key);
  if (it == sec.end()) return true;
  if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
    if (error)
      *error = s.file() + ": /audio/" + key + ": expected a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi);
    return false;
  }
  out = it->get<int>();
  return true;
}

bool readAudioSettings(const Settings& settings, bool& enabled, MixerOptions& o, SoundLevels& levels,
                       std::string* error) {
  const nlohmann::json& sec = settings.section("audio");
  for (auto it = sec.begin(); it != sec.end(); ++it)
    if (it.key() != "enabled" && it.key() != "frequency" && it.key() != "channels" && it.key() != "buffer" &&
        it.key() != "musicVolume" && it.key() != "effectsVolume") {
      if (error) *error = settings.file() + ": /audio/" + it.key() + ": unknown key";
      return false;
    }
  enabled = true;
  if (auto it = sec.find("enabled"); it != sec.end()) {
    if (!it->is_boolean()) {
      if (error) *error = settings.file() + ": /audio/enabled: expected true or false";
      return false;
    }
    enabled = it->get<bool>();
  }
  return readInt(sec, settings, "frequency", 8000, 96000, o.frequency, error) &&
         readInt(sec, settings, "channels", 1, 256, o.channels, error) &&
         readInt(sec, settings, "buffer", 128, 16384, o.buffer, error) &&
         readInt(sec, settings, "musicVolume", 0, 100, levels.music, error) &&
         readInt(sec, settings, "effectsVolume", 0, 100, levels.effects, error);
}

}  // namespace

bool checkAudioSettings(const Settings& settings, std::string* error) {
  bool enabled = true;
  MixerOptions o;
  SoundLevels levels;
  return readAudioSettings(settings, enabled, o, levels, error);
}

bool readSoundLevels(const Settings& settings, SoundLevels& levels, std::string* error) {
  bool enabled = true;
  MixerOptions o;
  return readAudioSettings(settings, enabled, o, levels, error);
}

std::unique_ptr<RuntimeSystem> makeAudioSystem(Runtime&, bool headless, const Settings& settings, std::string* error) {
  bool enabled = true;
  MixerOptions o;
  SoundLevels levels;
  if (!readAudioSettings(settings, enabled, o, levels, error)) return nullptr;
  std::unique_ptr<AudioBackend> backend;
  if (!headless && enabled) backend = openMixerBackend(o);
  return std::make_unique<AudioSystem>(std::move(backend));
}

}  // namespace sky
