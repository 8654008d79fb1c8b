/*
 * Plays effects and music through SDL_mixer and hands callers integer handles instead of channel
 * numbers. openMixerBackend brings up SDL audio and the device, sizes the channels and attaches a
 * limiter only when the mix really is stereo float. An effect's handle and its channel point at
 * each other through two tables that must change together, while music has one current handle
 * because SDL_mixer plays one track at a time. Clips load on first use and stay cached until the
 * destructor frees them.
 */
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <set>
#include <vector>

#include "engine/audio/limiter.h"
#include "engine/scene/assets.h"
#include "platform/log.h"

namespace sky {
namespace {

// Adding 0.5 before the cast rounds to the nearest step: with MIX_MAX_VOLUME at 128, 0.7 gives
// 89.6 and so 90, not 89.
int toMix(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

// Runs on the audio thread after every mix, on the summed float samples.
void limitMix(void* udata, Uint8* stream, int len) {
  auto* limiter = static_cast<audio::Limiter*>(udata);
  // len counts bytes and a stereo frame is two 4-byte floats, so 8192 bytes make 1024 frames. The
  // cast holds only for a float stereo mix, which openMixerBackend checks before it creates a
  // limiter.
  limiter->process(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)), 2);
}

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend(int channels, std::unique_ptr<audio::Limiter> limiter)
      : owner_(static_cast<std::size_t>(channels), -1), limiter_(std::move(limiter)) {
    // SDL_mixer keeps the raw pointer, so the limiter has to live until the callback is unhooked.
    if (limiter_) Mix_SetPostMix(limitMix, limiter_.get());
  }
  ~MixerBackend() override {
    // The order matters: the callback goes first because it uses limiter_, playback halts before
    // the chunks and tracks it reads are freed, and the device closes before the library and the
    // subsystem shut down.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [p, c] : chunks_) Mix_FreeChunk(c);
    for (auto& [p, m] : music_) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int start(const std::string& clip, bool music, bool loop, float volume) override {
    return music ? startMusic(clip, loop, volume) : startChunk(clip, loop, volume);
  }

  void setVolume(int handle, bool music, float volume) override {
    if (music) {
      // Music volume applies to whatever track is playing, so a handle from a replaced track must
      // not change it.
      if (handle == musicHandle_) Mix_VolumeMusic(toMix(volume));
      return;
    }
    // A handle that was stopped, forgotten or displaced is no longer listed, so a late change
    // cannot reach the sound that has since taken its channel.
    if (auto it = channelOf_.find(handle); it != channelOf_.end()) Mix_Volume(it->second, toMix(volume));
  }

  void stop(int handle, bool music) override {
    if (music) {
      if (handle == musicHandle_) {
        Mix_HaltMusic();
        musicHandle_ = -1;
      }
      return;
    }
    if (auto it = channelOf_.find(handle); it != channelOf_.end()) {
      Mix_HaltChannel(it->second);
      owner_[static_cast<std::size_t>(it->second)] = -1;
      channelOf_.erase(it);
    }
  }

  // Clears the same bookkeeping as stop() but halts nothing, so a sound still playing would go on
  // with no handle to reach it.
  void forget(int handle, bool music) override {
    if (music) {
      if (handle == musicHandle_) musicHandle_ = -1;
      return;
    }
    if (auto it = channelOf_.find(handle); it != channelOf_.end()) {
      owner_[static_cast<std::size_t>(it->second)] = -1;
      channelOf_.erase(it);
    }
  }

 private:
  int startChunk(const std::string& clip, bool loop, float volume) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    // Channel -1 asks for a free one. The last argument counts extra repeats: 0 plays once, -1
    // loops without end.
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(owner_.size())) return -1;  // every channel busy: this one is not heard
    // Needed on every start, since a channel keeps the volume set for its previous sound.
    Mix_Volume(ch, toMix(volume));
    // A channel that finished by itself may still be listed for its old voice.
    if (int old = owner_[static_cast<std::size_t>(ch)]; old >= 0) channelOf_.erase(old);
    // Effects and music draw from one counter that starts at 1, so a handle never equals the -1
    // that means none.
    const int h = nextHandle_++;
    owner_[static_cast<std::size_t>(ch)] = h;
    channelOf_[h] = ch;
    return h;
  }

  int startMusic(const std::string& clip, bool loop, float volume) {
    Mix_Music* m = track(clip);
    if (!m) return -1;
    Mix_VolumeMusic(toMix(volume));
    // Here the count is of plays, not extra repeats, so playing once is 1.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
      warnOnce(clip, Mix_GetError());
      return -1;
    }
    musicHandle_ = nextHandle_++;
    return musicHandle_;
  }

  Mix_Chunk* chunk(const std::string& clip) {
    // A null entry counts as found too, so a clip that failed to load is not tried again.
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string why;
    if (auto full = resolveAssetPath(clip, &why)) {
      c = Mix_LoadWAV(full->c_str());
      if (!c) why = Mix_GetError();
    }
    if (!c) warnOnce(clip, why);
    chunks_[clip] = c;
    return c;
  }

  Mix_Music* track(const std::string& clip) {
    if (auto it = music_.find(clip); it != music_.end()) return it->second;
    Mix_Music* m = nullptr;
    std::string why;
    if (auto full = resolveAssetPath(clip, &why)) {
      m = Mix_LoadMUS(full->c_str());
      if (!m) why = Mix_GetError();
    }
    if (!m) warnOnce(clip, why);
    music_[clip] = m;
    return m;
  }

  void warnOnce(const std::string& clip, const std::string& why) {
    // insert() reports true only for a new name, so a clip is logged once, with the first reason
    // it failed.
    if (warned_.insert(clip).second) logWarning("audio: " + clip + ": cannot play: " + why);
  }

  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, Mix_Music*> music_;
  std::set<std::string> warned_;
  std::vector<int> owner_;  // channel -> handle playing on it, -1 = none
  std::map<int, int> channelOf_;  // handle -> channel
  int musicHandle_ = -1;
  int nextHandle_ = 1;
  std::unique_ptr<audio::Limiter> limiter_;
};

}  // namespace

std::unique_ptr<AudioBackend> openMixerBackend(const MixerOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs silent");
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  // Mixed in float, which sums without clipping, so the limiter sees the
  // true peaks; SDL converts to whatever the device takes.
  if (Mix_OpenAudio(o.frequency, AUDIO_F32SYS, 2, o.buffer) != 0) {
    logWarning(std::string("audio: cannot open the audio device (") + Mix_GetError() + "); the game runs silent");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The returned count, not the requested one, sizes owner_.
  const int channels = Mix_AllocateChannels(o.channels);
  int rate = o.frequency, outChannels = 2;
  Uint16 format = 0;
  // The device may settle on another rate than was asked for, and the limiter needs the real one
  // to turn its release time into a step per frame.
  Mix_QuerySpec(&rate, &format, &outChannels);
  std::unique_ptr<audio::Limiter> limiter;
  if (format == AUDIO_F32SYS && outChannels == 2) limiter = std::make_unique<audio::Limiter>(rate);
  logInfo("audio: device open, " + std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels" +
          (limiter ? ", limited float mix" : ", no limiter (the device gave no float mix)"));
  return std::make_unique<MixerBackend>(channels, std::move(limiter));
}

}  // namespace sky
