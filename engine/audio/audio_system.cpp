/*
 * Connects sound to the rest of the engine: it registers the SoundSource component, reads the
 * "audio" settings section and builds the system that lends a backend to AudioService. The
 * settings functions share one reader, so they accept and reject the same input.
 */
#include "engine/audio/audio_system.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_reader.h"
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

// The lookup by name turns a repeated call into a no-op.
void registerAudioTypes() {
  if (!typeRegistry().find("SoundSource")) SoundSourceAccess::registerType();
}

namespace {

// Owns the backend that AudioService merely borrows. A null backend is valid and means a silent
// run.
class AudioSystem final : public RuntimeSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    AudioService::instance().setBackend(backend_.get());
  }
  // Detaching here, while backend_ still exists, lets the service halt its voices through it;
  // members are destroyed only after this body.
  ~AudioSystem() override { AudioService::instance().setBackend(nullptr); }
  void afterLateFrame(Runtime&) override { AudioService::instance().prune(); }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

// Volumes are whole numbers from 0 to 100, whereas AudioService::setLevels takes 0 to 1, so 70 has
// to become 0.7 on the way.
bool readAudioSettings(const Settings& settings, bool& enabled, MixerOptions& o, SoundLevels& levels,
                       std::string* error) {
  const nlohmann::json& sec = settings.section("audio");
  JsonReader r(settings.file());
  const std::string at = "/audio";
  auto whole = [&](const char* key, int lo, int hi, int& out) {
    return r.readInt(sec, at, key, out, lo, hi,
                     "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  };
  enabled = true;
  // The chain stops at the first failed check, and its own result is dropped because the reader's
  // report decides success.
  r.onlyKeys(sec, at, {"enabled", "frequency", "channels", "buffer", "musicVolume", "effectsVolume"}) &&
      r.readBool(sec, at, "enabled", enabled) && whole("frequency", 8000, 96000, o.frequency) &&
      whole("channels", 1, 256, o.channels) && whole("buffer", 128, 16384, o.buffer) &&
      whole("musicVolume", 0, 100, levels.music) && whole("effectsVolume", 0, 100, levels.effects);
  return r.report(error);
}

}  // namespace

bool checkAudioSettings(const Settings& settings, std::string* error) {
  bool enabled = true;
  MixerOptions o;
  SoundLevels levels;
  return readAudioSettings(settings, enabled, o, levels, error);
}

// Validates the whole section, so a bad device key, such as a frequency of 4000, fails this call
// too.
bool readSoundLevels(const Settings& settings, SoundLevels& levels, std::string* error) {
  bool enabled = true;
  MixerOptions o;
  return readAudioSettings(settings, enabled, o, levels, error);
}

std::unique_ptr<RuntimeSystem> makeAudioSystem(Runtime&, bool headless, const Settings& settings, std::string* error) {
  bool enabled = true;
  MixerOptions o;
  SoundLevels levels;
  // Read before looking at headless, so bad settings fail a headless run as well. The levels are
  // not applied here.
  if (!readAudioSettings(settings, enabled, o, levels, error)) return nullptr;
  std::unique_ptr<AudioBackend> backend;
  if (!headless && enabled) backend = openMixerBackend(o);
  return std::make_unique<AudioSystem>(std::move(backend));
}

}  // namespace sky
